// The load and save drivers shared by the JWW and JWS documents; each
// document supplies its header and what follows the body.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "documents/JwBody.h"
#include "documents/JwError.h"

template <class Header>
class TJwDocument : public TJwBody, public TJwLastError {
 public:
  Header Enthd;

  virtual ~TJwDocument() = default;

  // Sets every field to its reset value; the image folder and flags stay.
  // The entity lists keep their memory for a load that follows.
  virtual void DataInit() = 0;
  // The same, and their memory is freed.
  void DataFree() {
    DataInit();
    ReleaseBodyMemory();
  }

  // Each of these records in LastError why it failed.
  //
  // True for a file of this format and an accepted version: its signature
  // and version are read. The document is not changed.
  bool FileCheck(std::u16string_view FName) const;
  bool CheckFrom(ByteReader& R) const;
  // Reads only the header; the document then holds no entities.
  bool FileHeaderIn(std::u16string_view FName);
  // Loads the whole file; false when it could not be read completely (the
  // document then holds what was read).
  bool FileIn(std::u16string_view FName);
  // Saves to FName in output version Ver; a failed save leaves no file.
  // With a Check, the file is checked before it takes the name, while it is
  // flushed to the disk: Check gets the digest of the bytes the save wrote
  // and a way to open what the file holds; false fails the save.
  using TSavedFileCheck = std::function<bool(std::uint64_t Written, const TOpenWritten& Open)>;
  bool FileOut(std::u16string_view FName, std::int32_t Ver, const TSavedFileCheck& Check = {});
  // The same with Save writing the file's bytes instead of SaveTo; when it
  // gives up (false) or the check fails, the destination is treated as
  // OnFailure says.
  // Follow reads the file as it is written (see WriteFileReplacing).
  using TSave = std::function<bool(ByteWriter&)>;
  bool FileOutBy(std::u16string_view FName, const TSave& Save, OnFailure OnFailure, const TSavedFileCheck& Check = {},
                 const TFollowWrite& Follow = {});
  // The bytes of the file the last load (or ResaveAsLoaded) read, and of
  // the last FileOut that succeeded; kept through resets.
  std::uint64_t LoadedBytes() const { return LoadedBytes_; }
  std::uint64_t SavedBytes() const { return SavedBytes_; }

  // The same steps on a stream that is already open.
  bool HeaderFrom(ByteReader& R);
  bool LoadFrom(ByteReader& R);
  // Writes the whole file; false when the document was never loaded or a
  // write failed.
  bool SaveTo(ByteWriter& W, std::int32_t Ver);
  // Loads R and writes into W, record by record as they are read, what
  // SaveTo would write of the loaded document in its own version and output
  // form Form (FileOutOpt; none: the form ChooseForm sets once the header is
  // read), without holding the records: true when that is, byte for byte,
  // what the load and the save would write, ChooseForm setting the form
  // after the load. False where it cannot tell: the file does not load
  // whole, the load would drop or renumber something (see ResaveBody), the
  // save would write something from the records (a JWW's bound images), the
  // form chosen after the load is another. With Edits, what they change is
  // written as the save would write it once they were made to the loaded
  // document (its version raised, when they raise it); they see the header
  // with the form chosen. The document then holds the header and the image
  // list only.
  using TChooseForm = std::function<void(TJwBody&)>;
  bool ResaveAsLoaded(ByteReader& R, ByteWriter& W, std::optional<std::int32_t> Form, const TChooseForm& ChooseForm,
                      TStreamEdits* Edits = nullptr);

 protected:
  // The signature and the version that begin the file, read into Id and
  // Ver; no fault when both are there and the version is accepted.
  virtual TJwError ReadStart(ByteReader& R, std::u16string& Id, std::int32_t& Ver) const = 0;
  // False, with the reason recorded, when the header cannot be read.
  virtual bool ReadHeader(ArchiveIn& In) = 0;
  // What follows the block definitions; nothing unless the format says so.
  virtual void ReadTail(ArchiveIn&) {}
  // What precedes the body in output version Ver; false, with the reason
  // recorded, when the document was never loaded.
  virtual bool WriteHead(ArchiveOut& Out, std::int32_t Ver) = 0;
  // The version the body is written in for output version Ver.
  virtual std::int32_t BodyVersion(std::int32_t Ver) const { return Ver; }
  // What follows the body; false, with the reason recorded, on a failure.
  virtual bool WriteTail(ArchiveOut&, std::int32_t) { return true; }
  // False when WriteTail would write something from the records.
  virtual bool TailWithoutRecords() const { return true; }

 private:
  std::uint64_t LoadedBytes_ = 0;
  std::uint64_t SavedBytes_ = 0;
};
