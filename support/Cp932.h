// Code page 932 (Shift_JIS with the NEC and IBM extensions, as Windows reads
// and writes it), the encoding of the strings in Jw_cad files. The core's
// own codec, so that every platform reads a drawing's texts alike; its
// tables come from glibc's iconv "CP932" (scripts/generate-cp932).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// First and second bytes of a double-byte character.
inline bool IsCp932LeadByte(std::uint8_t B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }
inline bool IsCp932TrailByte(std::uint8_t B) { return B >= 0x40 && B <= 0xFC && B != 0x7F; }

// Each code that decodes to nothing becomes U+FFFD: a double-byte one (a
// lead byte and a trail byte) as one character, any other byte on its own.
std::u16string DecodeCp932(std::span<const std::uint8_t> B);
// Each character the code page lacks becomes "?": a surrogate pair as one
// character, a lone surrogate on its own. Result is replaced.
void EncodeCp932(std::u16string_view S, std::vector<std::uint8_t>& Result);
