// The check after each save of a conversion: the saved file is loaded again
// and saved in memory, and the bytes must be those of the file. Saves are
// fixed points, so a difference means that the file on the disk is not what
// the conversion meant to write.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "documents/JwError.h"
#include "support/FileIo.h"

class ByteReader;
class TJwwData;
class TJwsData;

// Loads the saved file (Open opens it) into the empty document and compares
// a save of it, in the version it was saved in, with the file's bytes, and
// their digest with Written, that of the bytes the conversion's save wrote
// (the file could read back the same and still not be what was written: a
// changed coordinate); no fault when all agree. A JWW document extracts the
// file's images into its folder again (and they are written back from
// there); the caller clears it. Form is the output form (FileOutOpt) the
// save took: a read-back whose load chooses the same one goes quickest.
TJwError ReadBack(TJwwData& JWW, const TOpenWritten& Open, std::uint64_t Written, std::int32_t Form);
TJwError ReadBack(TJwsData& JWS, const TOpenWritten& Open, std::uint64_t Written, std::int32_t Form);
// The same in two halves, so that the file can be read while it is still
// being written (ByteReader::Following), into a document of its own: what
// reading it once finds, and then, once the write is done, the verdict. Only
// when the digests do not all agree is the file loaded whole and saved.
struct TReadOnce {
  bool Resaved = false;                  // the file was saved again record by record
  std::uint64_t OnDisk = 0, Resave = 0;  // the digests of the file and of that save
};
TReadOnce ReadOnce(TJwwData& JWW, ByteReader& In, std::int32_t Form);
TReadOnce ReadOnce(TJwsData& JWS, ByteReader& In, std::int32_t Form);
TJwError ReadBack(TJwwData& JWW, const TReadOnce& Once, const TOpenWritten& Open, std::uint64_t Written);
TJwError ReadBack(TJwsData& JWS, const TReadOnce& Once, const TOpenWritten& Open, std::uint64_t Written);

// The same on bytes saved into memory: they must load and save to
// themselves.
TJwError ReadBack(TJwwData& JWW, std::span<const std::uint8_t> Saved, std::int32_t Form);
TJwError ReadBack(TJwsData& JWS, std::span<const std::uint8_t> Saved, std::int32_t Form);
