/*
 * Loads a drawing or figure from a path or from bytes into one of two documents the loader owns.
 * It opens a reader for the format check, then a fresh one for the whole load. Every load clears
 * both documents first, and a failed load clears them again. IsJww_ is set only when a load
 * succeeds.
 */
#include "conversion/DrawingLoad.h"

#include <cerrno>
#include <optional>

#include "documents/ByteStream.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"

TDrawingLoader::TDrawingLoader(std::u16string ImageFolder)
    : Jww_(std::make_unique<TJwwData>()), Jws_(std::make_unique<TJwsData>()) {
  // The image list is always read, so that the same files load whatever
  // the loader is for.
  Jww_->BindImageExr = true;
  Jww_->BindImageExp = !ImageFolder.empty();
  Jww_->BindImageFolder = std::move(ImageFolder);
}

TDrawingLoader::~TDrawingLoader() { Clear(); }

void TDrawingLoader::Clear() {
  JwwDataFree(*Jww_);
  Jws_->DataFree();
  IsJww_ = false;
}

template <class Open>
TProblem TDrawingLoader::LoadKind(JwFileKind Kind, Open&& OpenReader) {
  Clear();
  auto LoadAs = [&](auto& Doc) -> TProblem {
    std::optional<ByteReader> R = OpenReader();
    if (!R) return {TFileProblem::Unreadable, {TJwFault::CannotOpen, 0, errno}};
    if (!Doc.CheckFrom(*R)) return {TFileProblem::NotRecognised, Doc.LastError()};
    // The load reads from a new reader, not from the one the check used.
    R = OpenReader();
    if (R && Doc.LoadFrom(*R)) {
      IsJww_ = Kind == JwFileKind::Jww;
      return {};
    }
    // If reopening fails, the error is CannotOpen with errno instead of the document's error.
    TProblem P{TFileProblem::Incomplete, R ? Doc.LastError() : TJwError(TJwFault::CannotOpen, 0, errno)};
    Clear();  // a partial load is not looked at
    return P;
  };
  switch (Kind) {
    case JwFileKind::Jww: return LoadAs(*Jww_);
    case JwFileKind::Jws: return LoadAs(*Jws_);
    // Any other kind is refused, and both documents stay empty from the Clear above.
    default: return {TFileProblem::NotDrawing, {}};
  }
}

TProblem TDrawingLoader::Load(std::u16string_view Path) {
  return LoadKind(FileKindOf(Path), [&] { return ByteReader::OpenFile(Path); });
}

TProblem TDrawingLoader::Load(std::span<const std::uint8_t> Bytes, JwFileKind Kind) {
  return LoadKind(Kind, [&] { return std::optional<ByteReader>(std::in_place, Bytes); });
}
