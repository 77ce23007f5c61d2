/*
 * Drives the loading and saving of JWW and JWS documents over byte streams, and is built for both
 * header types at the end. A load resets the document and reads the header, body and tail. Whether
 * or not it succeeds, it then frees unused list memory and rebuilds the block tree. A save writes
 * the head, then the body in BodyVersion, then the tail. ResaveAsLoaded reads and writes in one
 * pass, answering false wherever the output could differ from a load followed by a save. FileOutBy
 * hands a save to WriteFileReplacing through a sink that counts the bytes and, when asked, digests
 * them.
 */
#include "documents/JwDocument.h"

#include <cerrno>

#include "documents/JwRecords.h"
#include "support/StreamDigest.h"

template <class Header>
bool TJwDocument<Header>::FileCheck(std::u16string_view FName) const {
  auto R = ByteReader::OpenFile(FName);
  if (!R) return Fail({TJwFault::CannotOpen, 0, errno});
  return CheckFrom(*R);
}

template <class Header>
bool TJwDocument<Header>::CheckFrom(ByteReader& R) const {
  std::u16string Id;
  std::int32_t Ver = 0;
  if (const TJwError E = ReadStart(R, Id, Ver)) return Fail(ReasonOf(E, R));
  ClearError();
  return true;
}

template <class Header>
bool TJwDocument<Header>::FileHeaderIn(std::u16string_view FName) {
  auto R = ByteReader::OpenFile(FName);
  if (R) return HeaderFrom(*R);
  // errno is taken before DataFree, whose work could overwrite it.
  const int Errno = errno;
  DataFree();
  return Fail({TJwFault::CannotOpen, 0, Errno});
}

template <class Header>
bool TJwDocument<Header>::HeaderFrom(ByteReader& R) {
  ClearError();
  DataFree();
  ArchiveIn In(R, MojiEncode);
  return ReadHeader(In);
}

template <class Header>
bool TJwDocument<Header>::FileIn(std::u16string_view FName) {
  auto R = ByteReader::OpenFile(FName);
  if (R) return LoadFrom(*R);
  const int Errno = errno;
  DataFree();
  // Rebuilding the tree makes the used-definition marks and EntBlockNum match the emptied lists,
  // as they do after any load.
  MakeBlockTree();
  return Fail({TJwFault::CannotOpen, 0, Errno});
}

template <class Header>
bool TJwDocument<Header>::LoadFrom(ByteReader& R) {
  ClearError();
  // A document loaded again (the read-back) reuses the memory of its lists.
  DataInit();
  // The bytes left in the stream before reading starts count as the file's size.
  LoadedBytes_ = R.Remaining();
  ArchiveIn In(R, MojiEncode, &TextsCleanedOnLoad);
  if (!ReadHeader(In)) return false;
  bool Ok = true;
  try {
    ReadBody(In, Enthd.jwVer, Enthd.n1, Enthd.n2);
    ReadTail(In);
  } catch (const ArchiveError& E) {
    // Fail returns false, so Ok records the failure while the cleanup below still runs; the
    // document keeps what was read.
    Ok = Fail(ReasonOf(E.Error, R));
  } catch (const std::bad_alloc&) {
    Ok = Fail({TJwFault::OutOfMemory, R.Position()});
  }
  ReleaseBodyMemory();  // what a larger document before left unused
  MakeBlockTree();
  return Ok;
}

template <class Header>
bool TJwDocument<Header>::SaveTo(ByteWriter& W, std::int32_t Ver) {
  ClearError();
  ArchiveOut Out(W, (FileOutOpt & kOutUtf16) != 0);
  if (!WriteHead(Out, Ver)) return false;
  WriteBody(Out, BodyVersion(Ver), Enthd.jwVer);
  return WriteTail(Out, Ver) && W.Flush();
}

template <class Header>
bool TJwDocument<Header>::ResaveAsLoaded(ByteReader& R, ByteWriter& W, std::optional<std::int32_t> Form,
                                         const TChooseForm& ChooseForm, TStreamEdits* Edits) {
  ClearError();
  DataInit();
  LoadedBytes_ = R.Remaining();
  ArchiveIn In(R, MojiEncode, &TextsCleanedOnLoad);
  if (!ReadHeader(In)) return false;
  TStreamEdits None;
  TStreamEdits& Edit = Edits ? *Edits : None;
  // The file's version is kept before Header may raise it: the body is read in ReadVer and written
  // in Ver.
  const std::int32_t ReadVer = Enthd.jwVer;
  if (Form) SetFileOutOption(*Form);
  else ChooseForm(*this);
  // This form is compared with the one ChooseForm sets once the whole file is read.
  const std::int32_t Chosen = FileOutOpt;
  Edit.Header();
  const std::int32_t Ver = Enthd.jwVer;
  // ResaveBody writes as WriteBody(Out, Ver, Ver), whereas SaveTo uses BodyVersion(Ver), so
  // streaming only matches when the two agree.
  if (BodyVersion(Ver) != Ver) return false;
  try {
    ArchiveOut Out(W, (FileOutOpt & kOutUtf16) != 0);
    if (!WriteHead(Out, Ver) || !ResaveBody(In, Out, ReadVer, Ver, Edit)) return false;
    // The tail is read in the file's own version, and then the output version is restored for the
    // writing.
    Enthd.jwVer = ReadVer;  // the tail is read as the file holds it
    ReadTail(In);
    Enthd.jwVer = Ver;
    Edit.Done();
    if (!TailWithoutRecords() || !WriteTail(Out, Ver)) return false;
  } catch (const ArchiveError&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Calling ChooseForm again mirrors the choice after a load; if it gives another form, the
  // streamed bytes are not what that save would write.
  ChooseForm(*this);
  return FileOutOpt == Chosen && W.Flush();
}

namespace {

// Hands the bytes on, counts them and, when asked, adds them to a digest.
class TCountingSink final : public ByteSink {
 public:
  TCountingSink(ByteSink& Next, TStreamDigest* Digest) : Next_(Next), Digest_(Digest) {}
  bool Put(const std::uint8_t* Data, std::size_t N) override {
    if (Digest_) Digest_->Add(Data, N);
    Count_ += N;
    return Next_.Put(Data, N);
  }
  std::uint64_t Count() const { return Count_; }

 private:
  ByteSink& Next_;
  TStreamDigest* Digest_;
  std::uint64_t Count_ = 0;
};

}  // namespace

template <class Header>
bool TJwDocument<Header>::FileOut(std::u16string_view FName, std::int32_t Ver, const TSavedFileCheck& Check) {
  return FileOutBy(
      FName, [&](ByteWriter& W) { return SaveTo(W, Ver); }, OnFailure::DeleteDestination, Check);
}

template <class Header>
bool TJwDocument<Header>::FileOutBy(std::u16string_view FName, const TSave& Save, OnFailure OnFailure,
                                    const TSavedFileCheck& Check, const TFollowWrite& Follow) {
  ClearError();
  TStreamDigest Written;
  std::uint64_t Bytes = 0;
  const auto Body = [&](ByteSink& File) {
    // The digest is only computed when a Check will read it.
    TCountingSink Counting(File, Check ? &Written : nullptr);
    ByteWriter W(Counting);
    try {
      const bool Saved = Save(W) && W.Flush();
      // Bytes is only set when the save returns normally, and SavedBytes_ only takes it on
      // success.
      Bytes = Counting.Count();
      return Saved;
    } catch (const std::bad_alloc&) {
      return Fail({TJwFault::OutOfMemory});
    }
  };
  TWrittenCheck FileCheck;
  if (Check) FileCheck = [&](const TOpenWritten& Open) { return Check(Written.Value(), Open); };
  const bool Ok = WriteFileReplacing(FName, Body, OnFailure, FileCheck, Follow);
  // The save's own reason comes first; otherwise the file system refused.
  if (!Ok && !LastError()) Fail({TJwFault::CannotWrite, 0, errno});
  if (Ok) SavedBytes_ = Bytes;
  return Ok;
}

template class TJwDocument<TEntJwwHeader>;
template class TJwDocument<TEntJwsHeader>;
