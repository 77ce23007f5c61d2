/*
 * Recognises and reads the headers of JWC and JWK documents for the shared base template.
 * FileCheck and FileHeaderIn read only as many leading bytes of the file as they need, then hand
 * them to CheckFrom or HeaderFrom through a ByteReader. HeaderFrom resets the document and calls
 * the derived ReadHeader, which pulls records with ReadTitle and ReadNumbers. Every path either
 * records its reason with Fail or clears LastError.
 */
#include "documents/JwDosDocument.h"

#include <cerrno>
#include <span>

#include "documents/JwcUnit.h"
#include "documents/JwkUnit.h"
#include "support/Func_2.h"

using namespace jwcrecords;

template <class Header>
bool TJwDosDocument<Header>::FileCheck(std::u16string_view FName) const {
  Bytes Head;
  // The errno left by the failed read becomes the fault's Value.
  if (!ReadFileHead(FName, Signature_.Size(), Head)) return Fail({TJwFault::CannotOpen, 0, errno});
  ByteReader R{std::span<const std::uint8_t>(Head)};
  return CheckFrom(R);
}

template <class Header>
bool TJwDosDocument<Header>::CheckFrom(ByteReader& R) const {
  Bytes Head(Signature_.Size());
  // Keeping only the bytes actually read makes a file shorter than the signature compare a shorter
  // text, so it fails as NotOfFormat.
  Head.resize(R.Read(Head.data(), Head.size()));
  if (AnsiBytesToText(Head) != Signature_.Text()) return Fail({TJwFault::NotOfFormat, 0, 0, FormatName_});
  ClearError();
  return true;
}

template <class Header>
bool TJwDosDocument<Header>::FileHeaderIn(std::u16string_view FName) {
  Bytes Head;
  if (!ReadFileHead(FName, kRecordSize * static_cast<std::size_t>(HeaderRecords_), Head)) {
    // Saved before DataInit, so the reset cannot change the number reported.
    const int Errno = errno;
    DataInit();
    return Fail({TJwFault::CannotOpen, 0, Errno});
  }
  ByteReader R{std::span<const std::uint8_t>(Head)};
  return HeaderFrom(R);
}

template <class Header>
bool TJwDosDocument<Header>::HeaderFrom(ByteReader& R) {
  // Resetting first means a short or failed read leaves defaults, not the previous file's values.
  DataInit();
  Bytes Head(kRecordSize * static_cast<std::size_t>(HeaderRecords_));
  ClearError();
  Head.resize(R.Read(Head.data(), Head.size()));
  RecordReader In(Head);
  // The offset is the number of header bytes present. For example, a 500-byte JWC file yields
  // records at 0, 200 and 400 (the last one partial), no fourth record, and so HeaderEndsEarly at
  // 500.
  return ReadHeader(In) || Fail({TJwFault::HeaderEndsEarly, Head.size()});
}

template <class Header>
void TJwDosDocument<Header>::ClearRecords() {
  lineN = arcN = mojiN = tenN = 0;
  EntLine.clear();
  EntArc.clear();
  EntMoji.clear();
  EntTen.clear();
  EntMjtp.clear();
}

template <class Header>
bool TJwDosDocument<Header>::ReadTitle(RecordReader& In) {
  if (!In.Next()) return false;
  DecodeTitle(In.Record(), Enthd.jwID, Enthd.comment1, Enthd.comment2);
  return true;
}

template <class Header>
bool TJwDosDocument<Header>::ReadNumbers(RecordReader& In, int N) {
  if (!In.Next()) return false;
  // This replaces para; each ReadHeader clears it again once the record is converted.
  SplitPara(DecodeNumbers(In.Record()), N);
  return true;
}

template <class Header>
void TJwDosDocument<Header>::SplitPara(const std::u16string& Text, int N) {
  Enthd.para = SplitFields(Text, N);
}

// The member definitions live in this file, so only these two headers can be used.
template class TJwDosDocument<TEntJwcHeader>;
template class TJwDosDocument<TEntJwkHeader>;
