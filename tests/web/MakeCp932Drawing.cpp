// Writes a JWW drawing of version 6.00 whose texts hold every character of
// code page 932, each text one row of lead byte (and the single-byte
// characters in a text of their own), for the comparison of the native and
// the WebAssembly build: both must read and write it alike.
//   make_cp932_drawing OUT.jww
#include <cstdio>
#include <string>
#include <vector>

#include "documents/JwwUnit.h"
#include "support/Cp932.h"
#include "support/Func_2.h"

namespace {

void AddText(TJwwData& D, std::u16string Text, double Y) {
  D.EntNo.push_back({kMoji, static_cast<std::int32_t>(D.EntMoji.size())});
  TEntJwwMoji& M = D.EntMoji.emplace_back();
  M.att.nPenColor = 2;
  M.att.nPenStyle = 1;
  M.start_y = M.end_y = Y;
  M.end_x = 100;
  M.dSizeX = M.dSizeY = 3;
  M.str = std::move(Text);
}

// The characters the code decodes to, U+FFFD (no character) left out.
std::u16string Decoded(const std::vector<std::uint8_t>& Codes) {
  std::u16string Text;
  for (const char16_t C : DecodeCp932(Codes))
    if (C != u'\uFFFD' && C >= u' ') Text.push_back(C);
  return Text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_cp932_drawing OUT.jww\n");
    return 2;
  }
  JwwTypeInit();
  TJwwData D;
  D.DataInit();
  D.SizeHeaderTables();
  D.Enthd.jwVer = 600;
  std::vector<std::uint8_t> Single;
  for (int B = 0x20; B < 0x100; ++B)
    if (!IsCp932LeadByte(static_cast<std::uint8_t>(B))) Single.push_back(static_cast<std::uint8_t>(B));
  AddText(D, Decoded(Single), 0);
  for (int Lead = 0x81; Lead <= 0xFC; ++Lead) {
    if (!IsCp932LeadByte(static_cast<std::uint8_t>(Lead))) continue;
    std::vector<std::uint8_t> Row;
    for (int Trail = 0x40; Trail <= 0xFC; ++Trail) {
      if (!IsCp932TrailByte(static_cast<std::uint8_t>(Trail))) continue;
      Row.push_back(static_cast<std::uint8_t>(Lead));
      Row.push_back(static_cast<std::uint8_t>(Trail));
    }
    const std::u16string Text = Decoded(Row);
    if (!Text.empty()) AddText(D, Text, 5.0 * (Lead - 0x80));
  }
  D.MakeBlockTree();
  return D.FileOut(FromNativeName(argv[1]), 600) ? 0 : 1;
}
