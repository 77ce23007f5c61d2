// The core's code page 932 codec against the C library's iconv "CP932",
// from which its tables were made: every single- and double-byte code
// decoded, every character of the basic plane encoded. Where the C library
// has no such iconv (musl, emscripten), there is nothing to compare with.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/Cp932.h"

#if defined(__GLIBC__)
#include <iconv.h>

namespace {

class TIconv {
 public:
  TIconv(const char* To, const char* From) : Cd_(iconv_open(To, From)) {}
  ~TIconv() {
    if (Ok()) iconv_close(Cd_);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool Ok() const { return Cd_ != reinterpret_cast<iconv_t>(-1); }

  // The whole output, or false when iconv does not take all of In.
  bool Convert(const void* In, std::size_t InSize, std::vector<char>& Out) {
    iconv(Cd_, nullptr, nullptr, nullptr, nullptr);
    Out.assign(16, 0);
    char* I = const_cast<char*>(static_cast<const char*>(In));
    char* O = Out.data();
    std::size_t InLeft = InSize, OutLeft = Out.size();
    if (iconv(Cd_, &I, &InLeft, &O, &OutLeft) == static_cast<std::size_t>(-1) || InLeft != 0) return false;
    Out.resize(Out.size() - OutLeft);
    return true;
  }

 private:
  iconv_t Cd_;
};

// What the codec must give for Code as iconv decodes it: the character, or
// U+FFFD for each code iconv refuses.
std::u16string IconvDecoded(TIconv& Cv, const std::vector<std::uint8_t>& Code) {
  std::vector<char> Out;
  if (!Cv.Convert(Code.data(), Code.size(), Out)) return {};
  std::u16string R(Out.size() / 2, u'\0');
  for (std::size_t I = 0; I < R.size(); ++I)
    R[I] =
        static_cast<char16_t>(static_cast<std::uint8_t>(Out[2 * I]) | static_cast<std::uint8_t>(Out[2 * I + 1]) << 8);
  return R;
}

TEST(Cp932AgainstIconv, DecodesEveryCodeAsGlibcDoes) {
  TIconv Cv("UTF-16LE", "CP932");
  ASSERT_TRUE(Cv.Ok());
  int Decoded = 0;
  for (int B = 0; B < 256; ++B) {
    const std::vector<std::uint8_t> Code{static_cast<std::uint8_t>(B)};
    const std::u16string Want = IconvDecoded(Cv, Code);
    if (!Want.empty()) ++Decoded;
    // A byte iconv refuses alone is a lead byte or no character.
    EXPECT_EQ(DecodeCp932(Code), Want.empty() ? u"\uFFFD" : Want) << "byte " << B;
  }
  for (int Lead = 0x81; Lead <= 0xFC; ++Lead) {
    if (!IsCp932LeadByte(static_cast<std::uint8_t>(Lead))) continue;
    for (int Trail = 0; Trail < 256; ++Trail) {
      const std::vector<std::uint8_t> Code{static_cast<std::uint8_t>(Lead), static_cast<std::uint8_t>(Trail)};
      const std::u16string Want = IconvDecoded(Cv, Code);
      if (!Want.empty()) ++Decoded;
      std::u16string Expected = Want;
      if (Want.empty()) {
        // An unassigned pair is one character; a lead byte without a trail
        // byte is one, and the byte after it is read on its own.
        Expected = IsCp932TrailByte(Code[1]) ? u"\uFFFD" : u"\uFFFD" + DecodeCp932({&Code[1], 1});
      }
      ASSERT_EQ(DecodeCp932(Code), Expected) << "code " << Lead << " " << Trail;
    }
  }
  EXPECT_GT(Decoded, 9000);
}

TEST(Cp932AgainstIconv, EncodesEveryCharacterAsGlibcDoes) {
  TIconv Cv("CP932", "UTF-16LE");
  ASSERT_TRUE(Cv.Ok());
  int Encoded = 0;
  std::vector<std::uint8_t> Got;
  std::vector<char> Want;
  for (unsigned U = 0; U < 0x10000; ++U) {
    if (U >= 0xD800 && U <= 0xDFFF) continue;
    const std::uint8_t In[2] = {static_cast<std::uint8_t>(U & 0xFF), static_cast<std::uint8_t>(U >> 8)};
    const std::u16string Text(1, static_cast<char16_t>(U));
    EncodeCp932(Text, Got);
    if (Cv.Convert(In, 2, Want)) {
      ++Encoded;
      ASSERT_EQ(Got, std::vector<std::uint8_t>(Want.begin(), Want.end())) << "U+" << std::hex << U;
    } else {
      ASSERT_EQ(Got, std::vector<std::uint8_t>{'?'}) << "U+" << std::hex << U;
    }
  }
  EXPECT_GT(Encoded, 9000);
}

}  // namespace
#endif
