// The bridge between the core's UTF-16 strings and Qt's.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "support/Func_2.h"

inline QString Q(std::u16string_view S) {
  return QString(reinterpret_cast<const QChar*>(S.data()), static_cast<qsizetype>(S.size()));
}

inline std::u16string U(const QString& S) { return S.toStdU16String(); }

// The path of Name in Folder, for the window's own strings.
inline QString QPathJoin(const QString& Folder, const QString& Name) { return Q(PathJoin(U(Folder), U(Name))); }
