/*
 * Builds a document's look-up tables for drawing its entities. The private constructor first fills
 * the usual defaults: pens 0..9, SXF colours 0..256, and the standard line types 2..9, 16..19 and
 * 31..45. The JWW constructor then overwrites each table only when the document's own table has
 * the expected size; where it does not, the defaults stay. A JWS figure keeps the defaults, and
 * its sheet stays default-constructed. ColorIndex maps colour numbers onto these tables, and Pen,
 * PenColor, Dash and PointRadiusMm read them through it.
 */
#include "scene/DrawingStyle.h"

#include <algorithm>
#include <cmath>

#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"

namespace {

// An SXF colour number 100+K lives at table index 10+K, so colour 105 is read from index 15.
constexpr int kSxfBase = 10;  // table index of SXF colour 0 (colour number 100)

// The usual pens of a white sheet: background, pens 1..8, auxiliary colour.
constexpr std::uint32_t kUsualPens[10] = {0xFFFFFF, 0xC0C000, 0x000000, 0x00C000, 0x00C0C0,
                                          0xC000C0, 0xFF0000, 0x808000, 0x8000FF, 0xC0C0C0};
// Their widths in printer dots.
constexpr int kUsualPrinterDots[10] = {1, 1, 2, 3, 4, 5, 6, 7, 8, 1};
// The SXF standard colours 1..16, for files that carry no SXF table.
constexpr std::uint32_t kSxfStandard[17] = {0,        0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                            0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x8000C0, 0x4080C0, 0x0080FF,
                                            0x80C080, 0xFF8000, 0xFF4080, 0xC0C0C0, 0x808080};
// The colour of SXF entries 0 and 17..256 when the file carries no SXF table.
constexpr std::uint32_t kSxfUnused = 0xC0C0C0;
// Every SXF entry gets this printer width by default.
constexpr double kSxfStandardWidthMm = 0.18;

// The usual standard line types 2..9 and 16..19: pattern, bits, printer pitch.
struct TBitType {
  // Bits read from bit 31 downwards; only the first Bits of them form the repeat.
  std::uint32_t Pattern;
  // Pitch is the printer pitch that BitsToMm turns into millimetres per bit.
  int Bits, Pitch;
};
// Entries 0..7 serve line types 2..9 and entries 8..11 serve types 16..19.
constexpr TBitType kUsualTypes[12] = {{0x99999999, 4, 10},  {0xC3C3C3C3, 8, 10},  {0xE7E7E7E7, 8, 10},
                                      {0xF99FF99F, 16, 10}, {0xFFF99FFF, 32, 10}, {0xF24FF24F, 16, 10},
                                      {0xFFF24FFF, 32, 10}, {0x22222222, 4, 10},  {0xFFF99FFF, 32, 20},
                                      {0xFFF24FFF, 32, 20}, {0xFFFE7FFF, 32, 20}, {0xFFFE7FFF, 32, 40}};
// The SXF standard line types 1..15 as dash and gap lengths in mm, for files
// that carry no SXF table (values of real drawings' tables).
const TDash kSxfStandardDash[16] = {{},
                                    {},
                                    {6, 1.5},
                                    {6, 6},
                                    {12, 1.5, 0.25, 1.5},
                                    {12, 1.5, 0.25, 1.5, 0.25, 1.5},
                                    {12, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5},
                                    {0.25, 1.5},
                                    {12, 1.5, 3.5, 1.5},
                                    {12, 1.5, 3.5, 1.5, 3.5, 1.5},
                                    {6, 1.5, 0.25, 1.5},
                                    {6, 1.5, 6, 1.5, 0.25, 1.5},
                                    {6, 1.5, 0.25, 1.5, 0.25, 1.5},
                                    {6, 1.5, 6, 1.5, 0.25, 1.5, 0.25, 1.5},
                                    {6, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5},
                                    {6, 1.5, 6, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}};

// One bit of a pattern on paper: the printer pitch / 32 mm.
TDash BitsToMm(TDash Dash, std::int32_t Pitch) {
  // A non-positive pitch takes 10, and any pitch is clamped to 1..1000. With pitch 10 one bit is
  // 0.3125 mm, so a 4-bit dash prints 1.25 mm long.
  const double Bit = std::clamp(Pitch > 0 ? Pitch : 10, 1, 1000) / 32.0;
  for (double& D : Dash) D *= Bit;
  return Dash;
}

// Rejects NaN, infinities and negative lengths, any of which would make a pattern unusable.
bool IsFiniteNonNegative(double V) { return std::isfinite(V) && V >= 0; }

// A printer dot in mm at the print resolution the file records.
double PrinterDotMm(const TEntJwwHeader& H) { return 25.4 / (H.nPrtDpi == 2 ? 600.0 : 300.0); }

// Keeps the low 24 colour bits and drops the top byte, so -1 reads as 0xFFFFFF, which is white.
std::uint32_t Word(std::int32_t W) { return static_cast<std::uint32_t>(W) & 0xFFFFFF; }

}  // namespace

// Any code not listed here (3, 5..7, negative values and the like) falls to the default size.
TSize PaperSize(std::int32_t Zumen) {
  switch (Zumen) {
    case 0: return {1189, 841};
    case 1: return {841, 594};
    case 2: return {594, 420};
    case 4: return {297, 210};
    case 8: return {1682, 1189};
    case 9: return {2378, 1682};
    case 10: return {3364, 2378};
    case 11: return {4756, 3364};
    case 12: return {10000, 7071};
    case 13: return {50000, 35355};
    case 14: return {100000, 70711};
    default: return {420, 297};
  }
}

// Half the paper each way about the origin, so the sheet is centred on (0, 0).
TBox SheetRect(std::int32_t Zumen) {
  const TSize S = PaperSize(Zumen);
  return {-S.Width / 2, -S.Height / 2, S.Width / 2, S.Height / 2};
}

// Red comes from the low byte and blue from bits 16..23, so the word 0x0000FF gives {255, 0, 0}.
TRgb ColorOfWord(std::int32_t W) {
  const std::uint32_t V = Word(W);
  return {static_cast<std::uint8_t>(V & 0xFF), static_cast<std::uint8_t>((V >> 8) & 0xFF),
          static_cast<std::uint8_t>((V >> 16) & 0xFF)};
}

TDash DashOfBits(std::uint32_t Pattern, std::int32_t Bits) {
  // A repeat needs at least one ink bit and one gap bit, and bit 31-I must stay a valid shift,
  // hence 2..32.
  if (Bits <= 1 || Bits > 32) return {};
  std::vector<bool> Ink(static_cast<std::size_t>(Bits));
  for (int I = 0; I < Bits; ++I) Ink[static_cast<std::size_t>(I)] = (Pattern >> (31 - I)) & 1u;
  const auto InkCount = std::count(Ink.begin(), Ink.end(), true);
  // Besides meaning a solid line, this guarantees the search below ends, because some ink bit must
  // then follow a gap bit cyclically.
  if (InkCount == 0 || InkCount == Bits) return {};
  // Start at the beginning of a dash so that every line begins with ink.
  int Start = 0;
  while (!(Ink[static_cast<std::size_t>(Start)] && !Ink[static_cast<std::size_t>((Start + Bits - 1) % Bits)])) ++Start;
  // Example: pattern 0x60000000 with 4 bits reads 0110. Start becomes 1, the bits are read as
  // 1100, and Dash is {2, 2}.
  TDash Dash;
  // The first bit read is ink, because the start was chosen that way.
  bool Current = true;
  double Run = 0;
  for (int I = 0; I < Bits; ++I) {
    const bool B = Ink[static_cast<std::size_t>((Start + I) % Bits)];
    // Each change of bit closes a run, so runs alternate dash, gap, dash, and so on.
    if (B != Current) {
      Dash.push_back(Run);
      Run = 0;
      Current = B;
    }
    ++Run;
  }
  // The final run is a gap, because the bit before Start is a gap, so the result always has an
  // even count and ends with a gap.
  Dash.push_back(Run);
  return Dash;
}

TDash DashOfSegments(std::int32_t Count, const std::array<double, 10>& Pitches) {
  // Count must lie within the ten pitches the array holds, and a single segment cannot form a dash
  // and a gap.
  if (Count < 2 || Count > 10) return {};
  TDash Dash;
  double Ink = 0, Total = 0;
  for (int I = 0; I < Count; ++I) {
    const double P = Pitches[static_cast<std::size_t>(I)];
    // One bad segment makes the whole type solid rather than drawing a distorted pattern.
    if (!IsFiniteNonNegative(P) || P > 1000) return {};
    Dash.push_back(P);
    Total += P;
    // Even positions are dashes and odd positions are gaps.
    if (I % 2 == 0) Ink += P;
  }
  // Example: a count of 3 with {6, 1.5, 0.25} becomes {6, 1.5, 0.25, 0}, keeping dash/gap pairs.
  if (Count % 2 == 1) Dash.push_back(0);  // a pattern ends with a gap
  // A pattern with no ink or with no gap is drawn solid. The zero gap added above does not count
  // in Total.
  if (Ink <= 0 || Ink >= Total) return {};
  return Dash;
}

// Every layer starts shown, so a file without full layer tables hides nothing.
TDrawingStyle::TDrawingStyle() {
  LayerShown_.fill(true);
  SetUsualTables();
}

void TDrawingStyle::SetUsualTables() {
  for (int K = 0; K < 10; ++K) {
    Screen_[K] = Printer_[K] = ColorOfWord(static_cast<std::int32_t>(kUsualPens[K]));
    ScreenWidthPx_[K] = 1;
    // Default printer widths are in dots at 300 dpi.
    PrinterWidthMm_[K] = kUsualPrinterDots[K] * 25.4 / 300.0;
    PointRadius_[K] = 0.5;
  }
  // Only SXF colours 1..16 have standard colours; entry 0 and entries 17..256 take the unused
  // grey.
  for (int K = 0; K <= 256; ++K) {
    const TRgb C = ColorOfWord(static_cast<std::int32_t>(K >= 1 && K <= 16 ? kSxfStandard[K] : kSxfUnused));
    Screen_[kSxfBase + K] = Printer_[kSxfBase + K] = C;
    ScreenWidthPx_[kSxfBase + K] = 1;
    PrinterWidthMm_[kSxfBase + K] = kSxfStandardWidthMm;
    PointRadius_[kSxfBase + K] = 0.5;
  }
  // Types 2..9 take kUsualTypes[0..7].
  for (int T = 2; T <= 9; ++T)
    Dash_[T] = BitsToMm(DashOfBits(kUsualTypes[T - 2].Pattern, kUsualTypes[T - 2].Bits), kUsualTypes[T - 2].Pitch);
  // Types 16..19 take kUsualTypes[8..11].
  for (int T = 16; T <= 19; ++T)
    Dash_[T] = BitsToMm(DashOfBits(kUsualTypes[T - 8].Pattern, kUsualTypes[T - 8].Bits), kUsualTypes[T - 8].Pitch);
  // Types 31..45 take entries 1..15, and the first of these is empty, i.e. solid. Types 0, 1,
  // 10..15, 20..30 and 46..62 stay solid.
  for (int T = 31; T <= 45; ++T) Dash_[T] = kSxfStandardDash[T - 30];
}

TDrawingStyle::TDrawingStyle(const TJwsData&) : TDrawingStyle() {}

TDrawingStyle::TDrawingStyle(const TJwwData& Doc) : TDrawingStyle() {
  const TEntJwwHeader& H = Doc.Enthd;
  // The sheet size code picks the sheet; unknown codes get the default size.
  Sheet_ = SheetRect(H.nZumen);
  // Visibility is read only when all 16 groups and 256 layers are present; otherwise every layer
  // stays shown.
  if (Doc.EntLgrp.size() == 16 && Doc.EntLay.size() == 256) {
    for (int G = 0; G < 16; ++G) {
      const TEntJwwLayerGroup& Group = Doc.EntLgrp[static_cast<std::size_t>(G)];
      // A group is shown when its flag is non-zero or when it is the current write group, even if
      // the flag is zero; the same rule applies to each group's write layer.
      const bool GroupShown = Group.anGLay != 0 || G == H.nWriteGLay;
      for (int L = 0; L < 16; ++L) {
        const bool LayerShown = Doc.EntLay[static_cast<std::size_t>(G * 16 + L)].aanLay != 0 || L == Group.anWriteLay;
        // Index G*16+L, the same layout Visible reads.
        LayerShown_[static_cast<std::size_t>(G * 16 + L)] = GroupShown && LayerShown;
      }
    }
  }
  // In the line-width mode the printer widths are in 1/100 mm.
  WidthsInMm_ = H.bSenHaba100;
  // Dot is millimetres per stored printer width unit. At nPrtDpi 2 it is 25.4/600 ≈ 0.0423, so a
  // width of 6 prints about 0.254 mm.
  const double Dot = WidthsInMm_ ? 0.01 : PrinterDotMm(H);
  if (Doc.EntCol.size() == 10) {
    for (int K = 0; K < 10; ++K) {
      const TEntJwwColorNo& C = Doc.EntCol[static_cast<std::size_t>(K)];
      Screen_[K] = ColorOfWord(C.aPenColor);
      // Pen 0 is the background, and in print it is forced white whatever the file says.
      Printer_[K] = ColorOfWord(K == 0 ? 0xFFFFFF : C.aPrtPenColor);
      ScreenWidthPx_[K] = std::clamp(C.anPenWidth, 1, 16);
      PrinterWidthMm_[K] = std::clamp(C.anPrtPenWidth, 1, 500) * Dot;
      // A NaN or infinite radius takes 0.5 mm; other values are clamped to 0.1..10.
      PointRadius_[K] = std::isfinite(C.adPrtTenHankei) ? std::clamp(C.adPrtTenHankei, 0.1, 10.0) : 0.5;
    }
  }
  // A file below 4.20 has no SXF table: the standard values stay.
  const bool HasSxfColors =
      Doc.EntColS.size() == 257 && std::any_of(Doc.EntColS.begin(), Doc.EntColS.end(), [](const TEntJwwColorExNo& C) {
        return C.aPenColor != 0 || C.anPenWidth != 0 || !C.astrUDColorName.empty();
      });
  // An SXF table of all zeros counts as absent, so the standard SXF colours are kept.
  if (HasSxfColors) {
    for (int K = 0; K <= 256; ++K) {
      const TEntJwwColorExNo& C = Doc.EntColS[static_cast<std::size_t>(K)];
      Screen_[kSxfBase + K] = ColorOfWord(C.aPenColor);
      // Only entries 0..16 have their own printer colour; higher entries print in their screen
      // colour.
      Printer_[kSxfBase + K] = ColorOfWord(K <= 16 ? C.aPrtPenColor : C.aPenColor);
      // SXF widths are 1/100 mm (0.18 mm is an SXF standard width).
      const double Mm = std::clamp(C.anPrtPenWidth > 0 ? C.anPrtPenWidth : C.anPenWidth, 1, 30000) * 0.01;
      ScreenWidthPx_[kSxfBase + K] = 1;
      // The printer width is preferred, else the screen width, in hundredths clamped to 1..30000.
      // So 18 gives 0.18 mm, and both widths zero give 0.01 mm.
      PrinterWidthMm_[kSxfBase + K] = Mm;
      PointRadius_[kSxfBase + K] = std::isfinite(C.adPrtTenHankei) ? std::clamp(C.adPrtTenHankei, 0.1, 10.0) : 0.5;
    }
  }
  // Line types are read after the colours but do not depend on them.
  SetLineTypes(Doc);
  DrawGamenTen_ = H.nDrawGamenTen != 0;
  DrawPrtTen_ = H.nDrawPrtTen != 0;
  ImagesFirst_ = H.nBitMapFirstDraw != 0;
  // The stored value carries other settings in its tens (1 and 11 are both
  // seen on plain drawings).
  const int Bg = H.nMojiBG % 10;
  // Only 2 and 3 are kept from the ones digit: 12 gives 2, while 11 gives 1 and so 0.
  TextBackground_ = Bg == 2 || Bg == 3 ? Bg : 0;
}

void TDrawingStyle::SetLineTypes(const TJwwData& Doc) {
  // Converts a stored pattern with its bit count and printer pitch into millimetres, as for the
  // defaults.
  auto FromTable = [](const TEntJwwLineTypeNo& T) {
    return BitsToMm(DashOfBits(static_cast<std::uint32_t>(T.alLType), T.anTokushuSenUintDot), T.anPrtTokushuSenPich);
  };
  if (Doc.EntLtp1.size() == 8)
    for (int T = 2; T <= 9; ++T) Dash_[T] = FromTable(Doc.EntLtp1[static_cast<std::size_t>(T - 2)]);
  // Types 16..19 are read only from a table of exactly four entries.
  if (Doc.EntLtp3.size() == 4)
    for (int T = 16; T <= 19; ++T) Dash_[T] = FromTable(Doc.EntLtp3[static_cast<std::size_t>(T - 16)]);
  // An SXF line-type table counts only with 33 entries, at least one of which has segments or a
  // name.
  const bool HasSxf =
      Doc.EntLtpS.size() == 33 && std::any_of(Doc.EntLtpS.begin(), Doc.EntLtpS.end(), [](const TEntJwwLineTypeExNo& T) {
        return T.anUDLTypeSegment != 0 || !T.astrUDLTypeName.empty();
      });
  if (!HasSxf) return;
  // Types 31..62 come from entries 1..32, and entry 0 is unused. A present table replaces every
  // standard SXF type, and malformed entries become solid.
  for (int T = 31; T <= 62; ++T) {
    const TEntJwwLineTypeExNo& E = Doc.EntLtpS[static_cast<std::size_t>(T - 30)];
    Dash_[T] = DashOfSegments(E.anUDLTypeSegment, E.aadUDLTypePitch);
  }
}

TRgb TDrawingStyle::Background(TColorScheme Scheme) const {
  // Only the screen scheme uses the file's own background; print and black draw on white.
  return Scheme == TColorScheme::Screen ? Screen_[0] : kWhite;
}

bool TDrawingStyle::Visible(const TEntJwwAttr& A) const {
  // Layers beyond 15 are saved as 0: show them as the save would.
  const int G = A.nGLayer > 15 ? 0 : A.nGLayer;
  // Layer numbers above 15 are clamped to 0 independently for the group and the layer.
  const int L = A.nLayer > 15 ? 0 : A.nLayer;
  return LayerShown_[static_cast<std::size_t>(G * 16 + L)];
}

int TDrawingStyle::ColorIndex(std::int32_t Color) const {
  // Colour numbers 1..9 index the pens directly, and 101..356 map to 11..266.
  if (Color >= 1 && Color <= 9) return Color;
  if (Color >= 101 && Color <= 356) return kSxfBase + Color - 100;
  // Every other number, including 0, 10 and 100, takes SxfFallbackColor when that lies in 1..9,
  // else pen 1.
  return SxfFallbackColor >= 1 && SxfFallbackColor <= 9 ? SxfFallbackColor : 1;
}

TRgb TDrawingStyle::PenColor(std::int32_t Color, TColorScheme Scheme) const {
  // The black scheme ignores the tables entirely.
  if (Scheme == TColorScheme::Black) return kBlack;
  const int I = ColorIndex(Color);
  return Scheme == TColorScheme::Screen ? Screen_[static_cast<std::size_t>(I)] : Printer_[static_cast<std::size_t>(I)];
}

TPenLook TDrawingStyle::Pen(const TEntJwwAttr& A, TColorScheme Scheme, bool PrinterWidths) const {
  TPenLook P;
  P.Color = PenColor(A.nPenColor, Scheme);
  const int I = ColorIndex(A.nPenColor);
  // An entity's own width of 1..30000 hundredths wins whatever the scheme: 50 gives 0.5 mm.
  if (A.nPenWidth > 0 && A.nPenWidth <= 30000) {
    P.Width = A.nPenWidth * 0.01;
    P.Pixels = false;
  } else if (PrinterWidths || WidthsInMm_) {
    P.Width = PrinterWidthMm_[static_cast<std::size_t>(I)];
    P.Pixels = false;
  } else {
    // Screen widths are pixels, and Pixels keeps its default of true.
    P.Width = ScreenWidthPx_[static_cast<std::size_t>(I)];
  }
  // DashMm points at the pattern held here rather than a copy.
  P.DashMm = &Dash(A.nPenStyle);
  return P;
}

const TDash& TDrawingStyle::Dash(std::int32_t Ltype) const {
  static const TDash kSolid;
  // Line types outside 0..62 draw solid.
  if (Ltype < 0 || Ltype >= static_cast<std::int32_t>(Dash_.size())) return kSolid;
  return Dash_[static_cast<std::size_t>(Ltype)];
}

double TDrawingStyle::PointRadiusMm(std::int32_t Color) const {
  // Point radii use the same colour index, so invalid numbers take the fallback pen's radius.
  return PointRadius_[static_cast<std::size_t>(ColorIndex(Color))];
}
