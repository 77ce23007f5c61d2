/*
 * Converts between code page 932 bytes and UTF-16 with generated tables. Decoding looks each byte
 * up in the single-byte table first, then takes a lead and trail pair from the double-byte table
 * indexed by compacted positions. Encoding uses a reverse table with one entry per UTF-16 unit,
 * built once from the same tables plus an override list. Any change to those tables therefore
 * changes both directions.
 */
#include "support/Cp932.h"

#include <array>
#include <memory>

#include "support/Cp932Tables.h"

namespace {

constexpr char16_t kReplacementChar = 0xFFFD;
constexpr std::uint8_t kUnencodable = '?';

// Lead bytes 0x81–0x9F take rows 0–30, so 0xE0 continues at row 31.
std::size_t LeadIndex(std::uint8_t B) { return B <= 0x9F ? B - 0x81u : B - 0xE0u + 31u; }
// Trail 0x7F is skipped, so 0x7E is column 62 and 0x80 is column 63.
std::size_t TrailIndex(std::uint8_t B) { return B <= 0x7E ? B - 0x40u : B - 0x41u; }

bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }

using TEncodeTable = std::array<std::uint16_t, 0x10000>;

// Each character's code: the first that decodes to it, in code order,
// unless iconv gives it another.
std::unique_ptr<TEncodeTable> BuildEncodeTable() {
  auto T = std::make_unique<TEncodeTable>();
  T->fill(kCp932None);
  auto Take = [&](std::uint16_t Unit, std::uint16_t Code) {
    if (Unit != kCp932None && (*T)[Unit] == kCp932None) (*T)[Unit] = Code;
  };
  // Single bytes are taken first, then pairs in lead and trail order, so the lowest code wins.
  for (unsigned B = 0; B < 256; ++B) Take(kCp932SingleByte[B], static_cast<std::uint16_t>(B));
  for (unsigned Lead = 0x81; Lead <= 0xFC; ++Lead) {
    if (!IsCp932LeadByte(static_cast<std::uint8_t>(Lead))) continue;
    for (unsigned Trail = 0x40; Trail <= 0xFC; ++Trail) {
      if (!IsCp932TrailByte(static_cast<std::uint8_t>(Trail))) continue;
      const std::uint16_t Unit =
          kCp932DoubleByte[LeadIndex(static_cast<std::uint8_t>(Lead))][TrailIndex(static_cast<std::uint8_t>(Trail))];
      Take(Unit, static_cast<std::uint16_t>(Lead << 8 | Trail));
    }
  }
  // Overrides are applied last and replace whatever code was taken.
  for (std::size_t I = 0; I < kCp932EncodeOverrideCount; ++I)
    (*T)[kCp932EncodeOverrides[I].Unit] = kCp932EncodeOverrides[I].Code;
  return T;
}

const TEncodeTable& EncodeTable() {
  // The table is built on first use and kept for the life of the program.
  static const std::unique_ptr<TEncodeTable> T = BuildEncodeTable();
  return *T;
}

}  // namespace

std::u16string DecodeCp932(std::span<const std::uint8_t> B) {
  std::u16string R;
  R.reserve(B.size());
  for (std::size_t I = 0; I < B.size();) {
    const std::uint8_t Lead = B[I];
    if (kCp932SingleByte[Lead] != kCp932None) {
      R.push_back(static_cast<char16_t>(kCp932SingleByte[Lead]));
      ++I;
    } else if (IsCp932LeadByte(Lead) && I + 1 < B.size() && IsCp932TrailByte(B[I + 1])) {
      const std::uint16_t Unit = kCp932DoubleByte[LeadIndex(Lead)][TrailIndex(B[I + 1])];
      R.push_back(Unit != kCp932None ? static_cast<char16_t>(Unit) : kReplacementChar);
      I += 2;
    } else {
      R.push_back(kReplacementChar);
      ++I;
    }
  }
  return R;
}

void EncodeCp932(std::u16string_view S, std::vector<std::uint8_t>& Result) {
  const TEncodeTable& T = EncodeTable();
  Result.clear();
  // Each unit yields at most two bytes.
  Result.reserve(S.size() * 2);
  for (std::size_t I = 0; I < S.size(); ++I) {
    if (IsHighSurrogate(S[I]) && I + 1 < S.size() && IsLowSurrogate(S[I + 1])) {
      // No character beyond the basic plane has a code.
      Result.push_back(kUnencodable);
      ++I;
      continue;
    }
    const std::uint16_t Code = T[S[I]];
    if (Code == kCp932None) {
      Result.push_back(kUnencodable);
    } else if (Code < 0x100) {
      Result.push_back(static_cast<std::uint8_t>(Code));
    } else {
      Result.push_back(static_cast<std::uint8_t>(Code >> 8));
      Result.push_back(static_cast<std::uint8_t>(Code & 0xFF));
    }
  }
}
