#include "conversion/ReadBack.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "conversion/Conversion.h"
#include "documents/ByteStream.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "support/StreamDigest.h"

namespace {

// Takes the bytes of a save and compares them with those of a file, up to
// the first difference; refuses more bytes from there on.
class TComparingSink final : public ByteSink {
 public:
  explicit TComparingSink(ByteReader& Expected) : Expected_(Expected), Chunk_(1 << 16) {}

  bool Put(const std::uint8_t* Data, std::size_t N) override {
    while (N > 0 && !Differs_) {
      const std::size_t K = std::min(N, Chunk_.size());
      const std::size_t Got = Expected_.Read(Chunk_.data(), K);
      if (Got == K && std::memcmp(Data, Chunk_.data(), K) == 0) {
        Same_ += K;
      } else {
        Same_ += static_cast<std::uint64_t>(std::mismatch(Data, Data + Got, Chunk_.data()).first - Data);
        Differs_ = true;
      }
      Data += K;
      N -= K;
    }
    return !Differs_;
  }

  // After the last Put: the file holds bytes the save did not give.
  bool LongerThanSaved() const { return Expected_.Remaining() > 0; }
  bool Differs() const { return Differs_; }
  std::uint64_t Same() const { return Same_; }  // the bytes equal so far

 private:
  ByteReader& Expected_;
  std::vector<std::uint8_t> Chunk_;
  std::uint64_t Same_ = 0;
  bool Differs_ = false;
};

// Loads the saved bytes into the document.
template <class Doc>
TJwError LoadSaved(Doc& D, ByteReader& In) {
  if (D.LoadFrom(In)) return {};
  if (In.ReadError() != 0) return {TJwFault::ReadBackUnreadable, 0, In.ReadError()};
  TJwError E(TJwFault::ReadBackNotLoaded);
  if (D.LastError()) E.Cause = std::make_shared<const TJwError>(D.LastError());
  return E;
}

// Saves the loaded document against Expected, the saved bytes: where they
// first differ; no fault when they are the same.
template <class Doc>
TJwError CompareSave(Doc& D, ByteReader& Expected) {
  TComparingSink Sink(Expected);
  const bool Saved = SaveInChosenForm(D, Sink);
  if (Sink.Differs() || (Saved && Sink.LongerThanSaved())) return {TJwFault::ReadBackDiffers, Sink.Same()};
  if (!Saved) return D.LastError();
  return {};
}

// Takes the bytes of a save into a digest only.
class TDigestSink final : public ByteSink {
 public:
  bool Put(const std::uint8_t* Data, std::size_t N) override {
    Digest_.Add(Data, N);
    return true;
  }
  std::uint64_t Digest() const { return Digest_.Value(); }

 private:
  TStreamDigest Digest_;
};

// Saves each record into Resaved as soon as it is read from In
// (ResaveAsLoaded), without building the document; false where that cannot
// stand for a load and a save, or the rest of In cannot be read.
template <class Doc>
bool ResavesTo(Doc& D, ByteReader& In, std::int32_t Form, ByteSink& Resaved) {
  ByteWriter W(Resaved);
  if (!D.ResaveAsLoaded(In, W, Form, ChooseOutputForm)) return false;
  In.Skip(In.Remaining());
  return In.ReadError() == 0;
}

template <class Doc>
TJwError ReadBackWhole(Doc& D, const TOpenWritten& Open, std::uint64_t Written) {
  std::optional<ByteReader> In = ByteReader::FromFile(Open());
  if (!In) return {TJwFault::ReadBackUnreadable, 0, errno};
  TStreamDigest OnDisk;
  In->DigestInto(OnDisk);
  if (TJwError E = LoadSaved(D, *In)) return E;
  In->Skip(In->Remaining());
  if (In->ReadError() != 0) return {TJwFault::ReadBackUnreadable, 0, In->ReadError()};
  TDigestSink Resaved;
  if (SaveInChosenForm(D, Resaved) && Resaved.Digest() == OnDisk.Value() && OnDisk.Value() == Written) return {};
  std::optional<ByteReader> Expected = ByteReader::FromFile(Open());
  if (!Expected) return {TJwFault::ReadBackUnreadable, 0, errno};
  if (TJwError E = CompareSave(D, *Expected)) return E;
  // The file loads and saves to itself, but it is not what was written (or
  // it changed between its two reads).
  return {TJwFault::SavedBytesChanged};
}

// The file is read once: its digest is taken as it is read and saved record
// by record, and that save is compared with it by digest, not byte by byte.
template <class Doc>
TReadOnce ReadFileOnce(Doc& D, ByteReader& In, std::int32_t Form) {
  TStreamDigest OnDisk;
  In.DigestInto(OnDisk);
  TDigestSink Resaved;
  TReadOnce Once;
  Once.Resaved = ResavesTo(D, In, Form, Resaved);
  Once.OnDisk = OnDisk.Value();
  Once.Resave = Resaved.Digest();
  return Once;
}

// Where that cannot tell, the file is loaded whole and saved; only when
// something differs is the file read again, to say where.
template <class Doc>
TJwError ReadBackAfter(Doc& D, const TReadOnce& Once, const TOpenWritten& Open, std::uint64_t Written) {
  if (Once.Resaved && Once.Resave == Once.OnDisk && Once.OnDisk == Written) return {};
  return ReadBackWhole(D, Open, Written);
}

template <class Doc>
TJwError ReadBackFile(Doc& D, const TOpenWritten& Open, std::uint64_t Written, std::int32_t Form) {
  TReadOnce Once;
  if (std::optional<ByteReader> In = ByteReader::FromFile(Open())) Once = ReadFileOnce(D, *In, Form);
  return ReadBackAfter(D, Once, Open, Written);
}

}  // namespace

TJwError ReadBack(TJwwData& JWW, const TOpenWritten& Open, std::uint64_t Written, std::int32_t Form) {
  return ReadBackFile(JWW, Open, Written, Form);
}
TJwError ReadBack(TJwsData& JWS, const TOpenWritten& Open, std::uint64_t Written, std::int32_t Form) {
  return ReadBackFile(JWS, Open, Written, Form);
}
TReadOnce ReadOnce(TJwwData& JWW, ByteReader& In, std::int32_t Form) { return ReadFileOnce(JWW, In, Form); }
TReadOnce ReadOnce(TJwsData& JWS, ByteReader& In, std::int32_t Form) { return ReadFileOnce(JWS, In, Form); }
TJwError ReadBack(TJwwData& JWW, const TReadOnce& Once, const TOpenWritten& Open, std::uint64_t Written) {
  return ReadBackAfter(JWW, Once, Open, Written);
}
TJwError ReadBack(TJwsData& JWS, const TReadOnce& Once, const TOpenWritten& Open, std::uint64_t Written) {
  return ReadBackAfter(JWS, Once, Open, Written);
}

namespace {

// In memory the bytes are what was written: the save of what loaded is
// compared with them byte by byte.
template <class Doc>
TJwError ReadBackBytes(Doc& D, std::span<const std::uint8_t> Saved, std::int32_t Form) {
  {
    ByteReader In(Saved), Expected(Saved);
    TComparingSink Resaved(Expected);
    if (ResavesTo(D, In, Form, Resaved) && !Resaved.Differs() && !Resaved.LongerThanSaved()) return {};
  }
  ByteReader In(Saved), Expected(Saved);
  if (TJwError E = LoadSaved(D, In)) return E;
  return CompareSave(D, Expected);
}

}  // namespace

TJwError ReadBack(TJwwData& JWW, std::span<const std::uint8_t> Saved, std::int32_t Form) {
  return ReadBackBytes(JWW, Saved, Form);
}
TJwError ReadBack(TJwsData& JWS, std::span<const std::uint8_t> Saved, std::int32_t Form) {
  return ReadBackBytes(JWS, Saved, Form);
}
