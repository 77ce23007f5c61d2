// The two conversion modes on the main window's document objects: load the
// source, raise the format version when the settings need it, change the
// pens in memory, save to the destination, clear the document.
//
// The pens change only through the pen maps (PenMaps.h), so every pen the
// conversion writes is a valid pen number whatever the tables hold.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/ConvSettings.h"
#include "conversion/FileProblem.h"
#include "conversion/SaveChanges.h"

class ByteSink;
class TJwBody;
class TJwwData;
class TJwsData;

// What is done after each save. A save is a fixed point: the saved file
// must load whole and save to the same bytes again, so any difference is a
// fault of this program or of the disk, found before the user relies on the
// file.
enum class TSaveCheck {
  ReadBack,  // read the saved file back; remove it when it differs
  None,
};

// The version a conversion saves a document of version Ver in: 3.51 for
// VerRaise 1, 4.20 for VerRaise 2, never lower than Ver.
std::int32_t RaisedVersion(std::int32_t Ver, std::int32_t VerRaise);

// The pen changes of each mode on a loaded document, without load or save;
// each record by the layers of its own record (TLayerScope).
// The document's version, raised beforehand, decides whether the SXF parts
// of dimensions change.
void ApplyIndividual(TJwwData& JWW, const TConvSettings& S);
void ApplyIndividual(TJwsData& JWS, const TConvSettings& S);  // entities only
void ApplyCombination(TJwwData& JWW, const TConvSettings& S);
void ApplyCombination(TJwsData& JWS, const TConvSettings& S);

// What a conversion with these settings would save, done to a loaded
// document in memory: the version raised, then the active mode's pen
// changes. False, with the document unchanged, when the settings refuse a
// conversion (TConvSettings::RefusesConversion).
bool ConvertInMemory(TJwwData& JWW, TConvSettings S);
bool ConvertInMemory(TJwsData& JWS, TConvSettings S);

// What a conversion would write, in memory: ConvertInMemory, then the
// document is saved into memory as a run saves it and replaced by what that
// save loads back as. So it also holds what the writer changes (pens of
// versions that cannot store them, the SXF parts of dimensions). Nothing is
// written to disk: the load again extracts no image, and the files of the
// extracted images the save leaves out (no text refers to them) are
// removed, as the document no longer lists them. Refused leaves the
// document unchanged; after NotSaved it is not to be shown. SavedBytes,
// when given, receives the size of the save.
TProblem ConvertAsSaved(TJwwData& JWW, const TConvSettings& S, std::uint64_t* SavedBytes = nullptr);
TProblem ConvertAsSaved(TJwsData& JWS, const TConvSettings& S, std::uint64_t* SavedBytes = nullptr);

// The header rules of the individual conversion. A text type's colour takes
// its mapped colour only when that is a standard one (1..9).
std::int32_t MapMojiTypeColor(const TConvSettings& S, std::int32_t Color);
// The digit of a dimension setting value at Place (1, 10 or 100), of the
// signed value with division truncating toward zero: -9 ... 9.
std::int32_t SunpouColorDigit(std::int64_t Value, std::int32_t Place);
// The dimension setting holds a standard colour in each of its units, tens
// and hundreds digits (of the signed value, division truncating toward
// zero); each digit whose colour maps to a standard one takes it, the other
// digits stay.
std::int32_t MapSunpouColorDigits(const TConvSettings& S, std::int32_t Value);

// The string form a conversion saves a document in: UTF-16 when the loaded
// file held a UTF-16 string.
void ChooseOutputForm(TJwBody& Doc);
// Saves the document in that form and its own version into Sink; false
// when the save failed (LastError says why).
bool SaveInChosenForm(TJwwData& JWW, ByteSink& Sink);
bool SaveInChosenForm(TJwsData& JWS, ByteSink& Sink);
// Saves the JWW drawing or JWS figure In again as Out, in its own version
// and that form, record by record as they are read, without building the
// document (see ResaveAsLoaded); true when that was done. False, with Out as
// it was, where that could write otherwise than loading and saving the
// document whole, and on any failure: the caller then does that.
bool ResaveRecordByRecord(std::u16string_view In, std::u16string_view Out);

// The conversion of the active mode of the file Source into Destination,
// record by record as they are read, without building the document (see
// ResaveAsLoaded): what loading the file and ConvertLoaded would write, tell
// in Changes and report, checked the same way. None, with Destination as it
// was, where only the whole document can tell what the conversion writes
// (the caller then loads the file and converts it whole, which also says
// why a file does not load).
std::optional<TProblem> ConvertRecordByRecord(const TConvSettings& Settings, std::u16string_view Source,
                                              std::u16string_view Destination, TSaveCheck Check = TSaveCheck::ReadBack,
                                              TSaveChanges* Changes = nullptr);

// The same from a file's bytes into Out, unchecked, with a document of the
// file's kind (a drawing's images listed, not extracted): true when Out holds
// what loading the bytes and converting the whole document would save.
bool ConvertBytesRecordByRecord(const TConvSettings& Settings, std::span<const std::uint8_t> File, TJwwData& JWW,
                                ByteSink& Out, TSaveChanges* Changes = nullptr);
bool ConvertBytesRecordByRecord(const TConvSettings& Settings, std::span<const std::uint8_t> File, TJwsData& JWS,
                                ByteSink& Out, TSaveChanges* Changes = nullptr);

// The conversion of the active mode on a loaded document, saved to
// Destination: raise, change, save, check the save. A save that fails
// leaves no file, nor does one that does not read back. The document holds
// what was read back afterwards (or what was converted); its owner clears
// it. Changes, when given, receives what the save changes besides the pens.
TProblem ConvertLoaded(TJwwData& JWW, const TConvSettings& S, std::u16string_view Destination,
                       TSaveCheck Check = TSaveCheck::ReadBack, TSaveChanges* Changes = nullptr);
TProblem ConvertLoaded(TJwsData& JWS, const TConvSettings& S, std::u16string_view Destination,
                       TSaveCheck Check = TSaveCheck::ReadBack, TSaveChanges* Changes = nullptr);

// The same conversion saved into memory (Saved receives the file's bytes)
// and checked there: what a face that writes files itself (the web page)
// converts with. A drawing's bound images come from the folder the load
// extracted them into.
TProblem ConvertLoadedToBytes(TJwwData& JWW, const TConvSettings& S, std::vector<std::uint8_t>& Saved,
                              TSaveCheck Check = TSaveCheck::ReadBack, TSaveChanges* Changes = nullptr);
TProblem ConvertLoadedToBytes(TJwsData& JWS, const TConvSettings& S, std::vector<std::uint8_t>& Saved,
                              TSaveCheck Check = TSaveCheck::ReadBack, TSaveChanges* Changes = nullptr);

// The version a save of the document writes into the file (a figure of
// 3.00 is written as 3.51).
std::int32_t WrittenVersion(const TJwwData& JWW);
std::int32_t WrittenVersion(const TJwsData& JWS);

// Load, raise, change, save, check the save, clear, in the mode each names.
// The document is empty afterwards, the JWW one cleared with JwwDataFree
// (its extracted images deleted).
TProblem ConvJwwIndividual(TJwwData& JWW, const TConvSettings& S, std::u16string_view Source,
                           std::u16string_view Destination, TSaveCheck Check = TSaveCheck::ReadBack);
TProblem ConvJwsIndividual(TJwsData& JWS, const TConvSettings& S, std::u16string_view Source,
                           std::u16string_view Destination, TSaveCheck Check = TSaveCheck::ReadBack);
TProblem ConvJwwCombination(TJwwData& JWW, const TConvSettings& S, std::u16string_view Source,
                            std::u16string_view Destination, TSaveCheck Check = TSaveCheck::ReadBack);
TProblem ConvJwsCombination(TJwsData& JWS, const TConvSettings& S, std::u16string_view Source,
                            std::u16string_view Destination, TSaveCheck Check = TSaveCheck::ReadBack);
