/*
 * Names the application, ties it to its desktop entry and sets its window icon, taken from the
 * theme or else built from the files in the ":/icon" resource folder.
 */
#include "ui/DesktopIdentity.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>

#include "packaging/InstallLayout.h"

void SetDesktopIdentity() {
  QGuiApplication::setApplicationName(QStringLiteral("Lintorra"));
  QGuiApplication::setDesktopFileName(QString::fromUtf8(kDesktopEntryId));
  QGuiApplication::setWindowIcon(ProgramIcon());
}

QIcon ProgramIcon() {
  // Each file's size is read from the file.
  QIcon BuiltIn;
  const QDir Folder(QStringLiteral(":/icon"));
  for (const QString& Name : Folder.entryList(QDir::Files)) BuiltIn.addFile(Folder.filePath(Name));
  return QIcon::fromTheme(QString::fromUtf8(kInstalledIconName), BuiltIn);
}
