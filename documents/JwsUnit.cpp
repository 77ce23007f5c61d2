/*
 * Reads and writes the fixed header of a JWS figure. ReadStart checks the signature, skips the
 * filler, then reads the version and checks it against kJwsVersions. ReadHeader then reads the
 * base point, one scale for each of 16 layer groups and the remaining header values. WriteHead
 * writes the same fields in the same order, with the version passed through OutputVersion. A save
 * needs the layer groups that a load sizes.
 */
#include "documents/JwsUnit.h"

#include "documents/JwFormat.h"
#include "support/Func_2.h"

// The signature, the filler and the version.
TJwError TJwsData::ReadStart(ByteReader& R, std::u16string& Id, std::int32_t& Ver) const {
  std::uint8_t Sig[kJwsSignature.Size()] = {};
  const bool Whole = R.Read(Sig, sizeof Sig) == sizeof Sig;
  Id = AnsiBytesToText(Sig);
  // Id is filled even when the check fails, so the caller can see what was read.
  if (!Whole || Id != kJwsSignature.Text()) return {TJwFault::NotOfFormat, 0, 0, "JWS"};
  if (R.Skip(kJwsFillerBytes) != kJwsFillerBytes || R.Get(Ver) != sizeof Ver)
    return {TJwFault::HeaderEndsEarly, R.Position()};
  if (!kJwsVersions.Holds(Ver)) return {TJwFault::VersionNotSupported, 0, Ver};
  return {};
}

TJwsData::TJwsData() { DataInit(); }

void TJwsData::DataInit() {
  Enthd = TEntJwsHeader{};
  EntLgrp.clear();
  EntMoj.clear();
  BodyInit();
}

std::int32_t TJwsData::OutputVersion(std::int32_t Ver) {
  // A request at or below the lowest supported version writes the lowest one,
  // kJwsVerSavedAsPenWidth is written as kVerPenWidth, and any other version is written as
  // requested.
  if (Ver <= kJwsVersions.Min) return kJwsVersions.Min;
  return Ver == kJwsVerSavedAsPenWidth ? kVerPenWidth : Ver;
}

bool TJwsData::ReadHeader(ArchiveIn& In) {
  ByteReader& R = In.reader();
  TEntJwsHeader& H = Enthd;
  // The groups are sized before anything is read, so the loop below has one group for each stored
  // scale.
  EntLgrp.assign(kLayerGroups, {});
  if (TJwError E = ReadStart(R, H.jwID, H.jwVer)) return Fail(ReasonOf(E, R));
  R.Get(H.BasePoint_x);
  R.Get(H.BasePoint_y);
  for (TEntJwwLayerGroup& G : EntLgrp) {
    R.Get(G.adScale);
    G.anGLay = 2;
    G.anWriteLay = 0;
    G.anGLayProtect = 0;
    G.aStrGLayName.clear();
  }
  for (std::int32_t* V : {&H.dmy01, &H.dmy02, &H.dmy03, &H.dmy04, &H.dmy05, &H.dmy06}) R.Get(*V);
  for (double* V : {&H.dmy11, &H.dmy12, &H.dmy13, &H.dmy14, &H.dmy15, &H.dmy16, &H.Mx1, &H.My1, &H.Mx2}) R.Get(*V);
  // Only the last read is checked. Reads run in sequence, so a header that ends anywhere earlier
  // also leaves this one short.
  if (R.Get(H.My2) == 0) return Fail(ReasonOf({TJwFault::HeaderEndsEarly, R.Position()}, R));
  return true;
}

bool TJwsData::WriteHead(ArchiveOut& Out, std::int32_t Ver) {
  // Only a load gives the 16 layer groups whose scales the header holds.
  if (EntLgrp.size() != kLayerGroups) return Fail({TJwFault::NotLoaded});
  const std::int32_t V = OutputVersion(Ver);
  TEntJwsHeader& H = Enthd;
  // Keeps the in-memory identifier equal to the signature bytes written next.
  H.jwID = kJwsSignature.Text();
  ByteWriter& W = Out.writer();
  W.Write(kJwsSignature.Bytes().data(), kJwsSignature.Size());
  // ReadStart only skips these bytes, so their contents never affect a load.
  W.Fill('.', kJwsFillerBytes);
  Out.Put(V);
  Out.Put(H.BasePoint_x);
  Out.Put(H.BasePoint_y);
  for (const TEntJwwLayerGroup& G : EntLgrp) Out.Put(G.adScale);
  for (std::int32_t D : {H.dmy01, H.dmy02, H.dmy03, H.dmy04, H.dmy05, H.dmy06}) Out.Put(D);
  for (double D : {H.dmy11, H.dmy12, H.dmy13, H.dmy14, H.dmy15, H.dmy16, H.Mx1, H.My1, H.Mx2, H.My2}) Out.Put(D);
  return true;
}
