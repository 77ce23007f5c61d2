// The properties the fuzz targets check, one per reader, shared with the
// regression tests that replay what the fuzzers found. Each returns an
// empty string when the input passed, otherwise what went wrong. Crashes,
// sanitizer reports, excess memory and time are findings of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "conversion/Conversion.h"
#include "conversion/IniFile.h"
#include "conversion/LayerScope.h"
#include "conversion/SaveChanges.h"
#include "conversion/SettingsDialogModel.h"
#include "conversion/SettingsFile.h"
#include "conversion/SettingsText.h"
#include "documents/ByteStream.h"
#include "documents/JwcUnit.h"
#include "documents/JwkUnit.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "support/Func_2.h"

namespace fuzzprops {

using Input = std::span<const std::uint8_t>;

inline Input AsBytes(const std::string& S) { return {reinterpret_cast<const std::uint8_t*>(S.data()), S.size()}; }

// ---- Drawings: JWW and JWS ----
//
// A document that loads (or whose header at least loads) is saved; the saved
// bytes must load completely, and saving the reloaded document must give the
// same bytes again: a save is a fixed point. Each input is saved either at
// its own version or at another one, with output options, all picked from
// the input's length, so the writer runs on every odd document the reader
// accepts, raised and lowered.

// The image list is read but no file is extracted: a fuzzer writes nothing.
inline void Prepare(TJwwData& Doc) { Doc.BindImageExr = true; }
inline void Prepare(TJwsData&) {}

template <class TDoc>
bool Load(TDoc& Doc, Input Bytes) {
  Prepare(Doc);
  ByteReader R(Bytes);
  return Doc.LoadFrom(R);
}

template <class TDoc>
bool Save(TDoc& Doc, std::int32_t Ver, std::int32_t Options, std::vector<std::uint8_t>& Out) {
  Doc.SetFileOutOption(Options);
  MemorySink Sink;
  ByteWriter W(Sink);
  const bool Ok = Doc.SaveTo(W, Ver);
  Out = std::move(Sink.bytes);
  return Ok;
}

template <class TDoc>
std::string SaveIsFixedPoint(TDoc& Doc, std::int32_t Ver, std::int32_t Options) {
  std::vector<std::uint8_t> First, Second;
  if (!Save(Doc, Ver, Options, First)) return "the save of a loaded document failed";
  TDoc Again;
  if (!Load(Again, First)) return "a saved document does not load completely";
  if (!Save(Again, Again.Enthd.jwVer, Options, Second)) return "the save of a reloaded document failed";
  if (First != Second) {
    std::size_t At = 0;
    while (At < First.size() && At < Second.size() && First[At] == Second[At]) ++At;
    return "a second save differs from the first at byte " + std::to_string(At);
  }
  return {};
}

// The read-back saves records as it reads them; whenever it says that stands
// for a load and a save in the form a conversion chooses, the bytes must be
// those of the whole document's load and save.
template <class TDoc>
std::string StreamedResaveIsSound(Input Bytes, std::optional<std::int32_t> Form) {
  TDoc Streamed;
  Prepare(Streamed);
  MemorySink Resaved;
  ByteWriter W(Resaved);
  ByteReader R(Bytes);
  if (!Streamed.ResaveAsLoaded(R, W, Form, ChooseOutputForm)) return {};
  TDoc Whole;
  if (!Load(Whole, Bytes)) return "a file saved record by record does not load whole";
  MemorySink Saved;
  if (!SaveInChosenForm(Whole, Saved)) return "a file saved record by record does not save whole";
  if (Resaved.bytes != Saved.bytes) return "a save record by record differs from the whole document's";
  return {};
}

// A conversion goes record by record where it can tell that this writes
// what the whole document's conversion writes: then the bytes and the
// changes it tells must be those. Settings that change every kind of record,
// raise the version and, picked from the length, rules by layer or the
// combination mode.
inline TConvSettings FuzzConversionSettings(std::size_t Pick) {
  TConvSettings S;
  for (int C = 1; C <= 9; ++C) S.ColorMap[C] = C % 9 + 1;
  S.WidthMap[1] = 25;
  S.LtypeMap[2] = 33;
  S.OptFlags.fill(1);
  S.RecomputeVerRaise();
  if (Pick & 1) S.IndividualLayers = *ReadLayerScope(u"\"*1*\",2-*");
  if (Pick & 2) {
    S.ConvMode = kModeCombination;
    S.CombRows[1] = {.Enabled = true, .SrcColorIdx = 0, .SrcLtypeIdx = 0, .DstColor = 4, .DstWidth = 30};
    S.CombRows[2] = {.Enabled = true, .SrcColorIdx = 1, .SrcLtypeIdx = 0, .DstColor = 112, .DstLtype = 33};
    S.CombRows[2].Layers = S.IndividualLayers;
  }
  return S;
}

// What a conversion tells of a save's changes, every field, for comparing.
inline std::string ChangesText(const TSaveChanges& C) {
  std::string T = std::to_string(C.VersionBefore) + ">" + std::to_string(C.VersionAfter) + " size " +
                  std::to_string(C.SizeBefore) + ">" + std::to_string(C.SizeAfter) + " sxf " +
                  std::to_string(C.SxfNamesWritten) + " texts " + std::to_string(C.TextsCleaned) + " [" +
                  ToUtf8(C.FirstTextBefore) + "|" + ToUtf8(C.FirstTextAfter) + "] dropped";
  for (const TDroppedBlockDef& D : C.Dropped) T += " " + std::to_string(D.Number);
  return T;
}

template <class TDoc>
std::string StreamedConversionIsSound(Input Bytes) {
  const TConvSettings S = FuzzConversionSettings(Bytes.size() / 4);
  TDoc Streamed;
  Prepare(Streamed);
  MemorySink Converted;
  TSaveChanges Told;
  if (!ConvertBytesRecordByRecord(S, Bytes, Streamed, Converted, &Told)) return {};
  TDoc Whole;
  if (!Load(Whole, Bytes)) return "a file converted record by record does not load whole";
  TSaveChanges Changes = SaveChangesOf(Whole, RaisedVersion(Whole.Enthd.jwVer, S.VerRaise));
  if (!ConvertInMemory(Whole, S)) return "a file converted record by record is refused whole";
  Changes.VersionAfter = WrittenVersion(Whole);
  MemorySink Saved;
  if (!SaveInChosenForm(Whole, Saved)) return "a file converted record by record does not save whole";
  if (Converted.bytes != Saved.bytes) return "a conversion record by record differs from the whole document's";
  if (ChangesText(Told) != ChangesText(Changes)) return "a conversion record by record tells other changes";
  return {};
}

template <class TDoc>
std::string DocumentRoundTrip(Input Bytes, std::span<const std::int32_t> OtherVersions) {
  // The form the save is expected to take: none (chosen after the header),
  // the code page or UTF-16, picked from the length.
  const std::optional<std::int32_t> Forms[] = {std::nullopt, 0, kOutUtf16};
  if (std::string Fault = StreamedResaveIsSound<TDoc>(Bytes, Forms[(Bytes.size() / 16) % 3]); !Fault.empty())
    return Fault;
  if (std::string Fault = StreamedConversionIsSound<TDoc>(Bytes); !Fault.empty()) return Fault;
  TDoc Doc;
  if (!Load(Doc, Bytes)) {
    TDoc Probe;
    Prepare(Probe);
    ByteReader R(Bytes);
    if (!Probe.HeaderFrom(R)) return {};
  }
  // The conversion writes UTF-16 strings exactly when the file held some;
  // the other bits flip with the length.
  const std::size_t Pick = Bytes.size();
  std::int32_t Options = Doc.MojiEncode ? kOutUtf16 : 0;
  if (Pick & 1) Options ^= kOutUtf16;
  if (Pick & 2) Options |= kOutImageNoTemp;
  if (Pick & 4) Options |= kOutImageNameOnly;
  const std::size_t Choice = (Pick / 8) % (OtherVersions.size() + 1);
  const std::int32_t Ver = Choice < OtherVersions.size() ? OtherVersions[Choice] : Doc.Enthd.jwVer;
  return SaveIsFixedPoint(Doc, Ver, Options);
}

inline std::string JwwRoundTrip(Input Bytes) {
  static constexpr std::int32_t kVersions[] = {220, 230, 300, 351, 420, 600, 700};
  return DocumentRoundTrip<TJwwData>(Bytes, kVersions);
}

inline std::string JwsRoundTrip(Input Bytes) {
  static constexpr std::int32_t kVersions[] = {230, 300, 351, 420, 600, 700};
  return DocumentRoundTrip<TJwsData>(Bytes, kVersions);
}

// ---- Headers of all four kinds, as the file list reads them ----

template <class TDoc>
void ReadHeaderOf(Input Bytes) {
  TDoc Doc;
  ByteReader R(Bytes);
  Doc.HeaderFrom(R);
}

inline std::string HeadersRead(Input Bytes) {
  ReadHeaderOf<TJwwData>(Bytes);
  ReadHeaderOf<TJwsData>(Bytes);
  ReadHeaderOf<TJwcData>(Bytes);
  ReadHeaderOf<TJwkData>(Bytes);
  return {};
}

// ---- The INI file and the settings files ----
//
// Whatever a file holds is read; writing what was read and reading that back
// gives the same bytes.

inline std::string IniRoundTrip(Input Bytes) {
  const std::string First = IniFileBytes(IniFromText(DecodeSettingsText(Bytes)));
  const std::string Second = IniFileBytes(IniFromText(DecodeSettingsText(AsBytes(First))));
  return First == Second ? std::string() : "a second SaveIni differs from the first";
}

// The dialog's open button (TSettingsDialogModel::OpenFile without the file
// system), then its save button.
inline std::string OpenAndSave(Input Bytes, int Page) {
  TConvSettings S;
  S.ConvMode = Page;
  ApplySettingsText(DecodeSettingsText(Bytes), S);
  TSettingsDialogModel Dialog;
  Dialog.FillFrom(S);
  return SettingsFileBytes(Dialog.ToSettings());
}

inline std::string SettingsFileRoundTrip(Input Bytes) {
  const int Page = static_cast<int>(Bytes.size() & 1);
  const std::string First = OpenAndSave(Bytes, Page);
  if (OpenAndSave(AsBytes(First), Page) != First) return "a second settings-file save differs from the first";
  TConvSettings S;
  ApplySettingsText(DecodeSettingsText(Bytes), S);
  TSettingsDialogModel Dialog;
  Dialog.FillFrom(S);
  Dialog.CheckInput();
  return {};
}

}  // namespace fuzzprops
