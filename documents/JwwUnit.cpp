/*
 * Sets up an empty JWW document, writes the header once its tables have their fixed lengths,
 * writes the image section only for versions that have one, and clears a document down.
 */
#include "documents/JwwUnit.h"

#include "documents/JwFormat.h"
#include "support/Func_2.h"

TJwwData::TJwwData() { DataInit(); }

void TJwwData::DataInit() {
  Enthd = TEntJwwHeader{};
  TEntJwwHeader& H = Enthd;
  // These scales and the zoom-jump scales start at 1, and the zoom-jump group layers start at -1,
  // instead of zero.
  H.dPrtBairitsu = H.dMemoriHyoujiMin = H.dMemoriX = H.dMemoriY = H.dBairitsu = H.dHanniBairitsu = 1.0;
  H.dZoomJumpBairitsu.fill(1.0);
  H.nZoomJumpGLay.fill(-1);
  EntLgrp.clear();
  EntLay.clear();
  EntCol.clear();
  EntLtp1.clear();
  EntLtp2.clear();
  EntLtp3.clear();
  EntColS.clear();
  EntLtpS.clear();
  EntMoj.clear();
  BodyInit();
}

bool TJwwData::WriteHead(ArchiveOut& Out, std::int32_t Ver) {
  // The header writer needs the fixed-length tables that only a load gives.
  if (!HeaderTablesSized()) return Fail({TJwFault::NotLoaded});
  Enthd.jwID = kJwwSignature.Text();
  WriteHeader(Out, Ver);
  return true;
}

// Before kVerBoundImages no image section is written and the save goes on; from that version on,
// the result is that of WriteImages.
bool TJwwData::WriteTail(ArchiveOut& Out, std::int32_t Ver) { return Ver < kVerBoundImages || WriteImages(Out); }

void JwwDataEmpty(TJwwData& JWW) {
  // The extracted image files are deleted before the document and its image list are reset.
  JWW.BindImageDeleteGzFile();
  JWW.BindImageDeleteNonGzFile();
  JWW.DataInit();
  JWW.BindImageInit();
}

void JwwDataFree(TJwwData& JWW) {
  JwwDataEmpty(JWW);
  JWW.DataFree();
}
