// The JWW drawing document: header, header tables, body and bound images.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/JwDocument.h"
#include "documents/JwFormat.h"

class TJwwData : public TJwDocument<TEntJwwHeader> {
 public:
  // The header tables; a header read sizes them to the lengths of
  // JwFormat.h.
  std::vector<TEntJwwLayerGroup> EntLgrp;
  std::vector<TEntJwwLayer> EntLay;  // layer l of group g at g * kLayersPerGroup + l
  std::vector<TEntJwwColorNo> EntCol;
  std::vector<TEntJwwLineTypeNo> EntLtp1;
  std::vector<TEntJwwRandomLineNo> EntLtp2;
  std::vector<TEntJwwLineTypeNo> EntLtp3;
  std::vector<TEntJwwColorExNo> EntColS;     // SXF colours
  std::vector<TEntJwwLineTypeExNo> EntLtpS;  // SXF line types
  std::vector<TEntJwwMojiType> EntMoj;       // text types

  TJwwData();

  void DataInit() override;
  // Sizes the header tables to their fixed lengths, zero-filled.
  void SizeHeaderTables();
  // True when every header table has its fixed length.
  bool HeaderTablesSized() const;

  // Also false when an image could not be copied into the file.
  // Calls Each with the names of the SXF colours, then of the SXF line
  // types (I counts through both tables), as a save of version 4.20 or later
  // writes them in the UTF-16 or the code-page form: cleaned, blank ones and
  // those of line types written as the default named by their number
  // ("Color_5", "LType_20"). A name lasts until the next call.
  using TSxfNameVisitor = std::function<void(std::size_t I, std::u16string_view Name)>;
  void EachSxfNameAsWritten(bool Utf16, const TSxfNameVisitor& Each) const;

  void BindImageDeleteGzFile() const;
  void BindImageDeleteNonGzFile() const;

 protected:
  TJwError ReadStart(ByteReader& R, std::u16string& Id, std::int32_t& Ver) const override;
  bool ReadHeader(ArchiveIn& In) override;
  // The image section, from version 7.00 on.
  void ReadTail(ArchiveIn& In) override;
  bool WriteHead(ArchiveOut& Out, std::int32_t Ver) override;
  bool WriteTail(ArchiveOut& Out, std::int32_t Ver) override;
  // The images a save writes are those the texts name.
  bool TailWithoutRecords() const override { return BindImage.empty(); }

 private:
  void WriteHeader(ArchiveOut& Out, std::int32_t Ver) const;
  bool WriteImages(ArchiveOut& Out);
  void MarkReferencedImages();
};

// The owner's clear-down: removes the files the last load extracted and
// empties the document, freeing its memory.
void JwwDataFree(TJwwData& JWW);
// The same, with the memory of its entity lists kept for a load into it.
void JwwDataEmpty(TJwwData& JWW);
