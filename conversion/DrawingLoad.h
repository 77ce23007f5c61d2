// The one way a Jw_cad drawing or figure is opened, for every face: the kind
// its extension names (documents/FileInfo.h), the format check, the whole
// load, and the reason when one of them fails. From a path or from bytes in
// memory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "conversion/FileProblem.h"
#include "documents/FileInfo.h"

class TJwwData;
class TJwsData;

class TDrawingLoader {
 public:
  // ImageFolder (ending with a separator): where the images bound into a
  // drawing are extracted while it loads, so that a save writes them again
  // (the folder must exist and belong to this loader). Without one a drawing's
  // image list is read as a conversion reads it, but no image is extracted
  // and a save writes none: what looking at a file needs, which then writes
  // nothing anywhere.
  explicit TDrawingLoader(std::u16string ImageFolder = {});
  // Clears the loaded document, its extracted images included.
  ~TDrawingLoader();
  TDrawingLoader(const TDrawingLoader&) = delete;
  TDrawingLoader& operator=(const TDrawingLoader&) = delete;

  // Loads Path as the kind its extension names, after the format check. The
  // document of that kind holds the file afterwards (a partial load is
  // cleared again, its extracted images removed); the other one is empty.
  TProblem Load(std::u16string_view Path);
  // The same from the bytes of a file of that kind.
  TProblem Load(std::span<const std::uint8_t> Bytes, JwFileKind Kind);

  // True when the last load that succeeded was a drawing.
  bool IsJww() const { return IsJww_; }
  TJwwData& Jww() { return *Jww_; }
  TJwsData& Jws() { return *Jws_; }
  const TJwwData& Jww() const { return *Jww_; }
  const TJwsData& Jws() const { return *Jws_; }
  // Calls F with the loaded document (TJwwData& or TJwsData&).
  template <class F>
  decltype(auto) Visit(F&& Fn) {
    return IsJww_ ? Fn(*Jww_) : Fn(*Jws_);
  }
  template <class F>
  decltype(auto) Visit(F&& Fn) const {
    return IsJww_ ? Fn(std::as_const(*Jww_)) : Fn(std::as_const(*Jws_));
  }
  // Empties both documents and removes the images the last load extracted.
  void Clear();

 private:
  template <class Open>
  TProblem LoadKind(JwFileKind Kind, Open&& OpenReader);

  std::unique_ptr<TJwwData> Jww_;
  std::unique_ptr<TJwsData> Jws_;
  bool IsJww_ = false;
};
