// The JWS figure document: a short fixed header followed by the same body as
// a JWW drawing, without an image section.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "documents/JwDocument.h"
#include "documents/JwFormat.h"

class TJwsData : public TJwDocument<TEntJwsHeader> {
 public:
  // The layer groups; a figure stores only their scales, the other fields
  // take fixed values on load.
  std::vector<TEntJwwLayerGroup> EntLgrp;
  std::vector<TEntJwwMojiType> EntMoj;  // a figure carries no text types

  TJwsData();

  void DataInit() override;

  // The version a save writes for a requested one.
  static std::int32_t OutputVersion(std::int32_t Ver);

 protected:
  TJwError ReadStart(ByteReader& R, std::u16string& Id, std::int32_t& Ver) const override;
  bool ReadHeader(ArchiveIn& In) override;
  bool WriteHead(ArchiveOut& Out, std::int32_t Ver) override;
  std::int32_t BodyVersion(std::int32_t Ver) const override { return OutputVersion(Ver); }
};
