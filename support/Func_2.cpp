// String, number and file-name helpers. Code-page and UTF conversions live
// in Func_2Encoding.cpp, file-system helpers in Func_2Files.cpp.
#include "support/Func_2.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <locale>
#include <sstream>
#include <string>

namespace {

bool IsSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDFFF; }
bool IsControl(char16_t C) { return C < 0x20; }
bool IsDigit(char16_t C) { return C >= u'0' && C <= u'9'; }

// Maps each code unit through the locale's case function; a unit that would
// leave the Basic Multilingual Plane, and every surrogate, stays as it is so
// the length never changes.
template <class CaseFn>
std::u16string MapCase(std::u16string_view S, CaseFn Fn) {
  std::u16string R(S);
  for (char16_t& C : R) {
    if (IsSurrogate(C)) continue;
    const std::wint_t M = Fn(static_cast<std::wint_t>(C));
    if (M <= 0xFFFF && !IsSurrogate(static_cast<char16_t>(M))) C = static_cast<char16_t>(M);
  }
  return R;
}

template <class Drop>
std::u16string RemoveIf(std::u16string_view S, Drop Fn) {
  std::u16string R;
  R.reserve(S.size());
  for (char16_t C : S)
    if (!Fn(C)) R.push_back(C);
  return R;
}

// A U+0000 ends a number as it ends the text.
std::u16string_view UpToNul(std::u16string_view S) { return S.substr(0, S.find(u'\0')); }

std::size_t SkipSpaces(std::u16string_view S) {
  std::size_t I = 0;
  while (I < S.size() && S[I] == u' ') ++I;
  return I;
}

int HexDigit(char16_t C) {
  if (IsDigit(C)) return C - u'0';
  if (C >= u'a' && C <= u'f') return C - u'a' + 10;
  if (C >= u'A' && C <= u'F') return C - u'A' + 10;
  return -1;
}

// Length of a hexadecimal prefix ($, x, X, 0x, 0X) at the start of S, or 0.
std::size_t HexPrefixLength(std::u16string_view S) {
  if (S.empty()) return 0;
  if (S[0] == u'$' || S[0] == u'x' || S[0] == u'X') return 1;
  if (S.size() >= 2 && S[0] == u'0' && (S[1] == u'x' || S[1] == u'X')) return 2;
  return 0;
}

// The digits must fill Digits completely; false when they do not or when the
// value needs more than 32 bits.
bool ParseHex(std::u16string_view Digits, std::uint32_t& Value) {
  if (Digits.empty()) return false;
  std::uint64_t V = 0;
  for (char16_t C : Digits) {
    const int D = HexDigit(C);
    if (D < 0) return false;
    V = V * 16 + static_cast<unsigned>(D);
    if (V > 0xFFFFFFFFu) return false;
  }
  Value = static_cast<std::uint32_t>(V);
  return true;
}

// Decimal digits filling Digits, at most Limit in value.
bool ParseDecimal(std::u16string_view Digits, std::uint64_t Limit, std::uint64_t& Value) {
  if (Digits.empty()) return false;
  std::uint64_t V = 0;
  for (char16_t C : Digits) {
    if (!IsDigit(C)) return false;
    V = V * 10 + (C - u'0');
    if (V > Limit) return false;
  }
  Value = V;
  return true;
}

// Length of the run of decimal digits starting at Pos.
std::size_t DigitRun(std::u16string_view S, std::size_t Pos) {
  std::size_t I = Pos;
  while (I < S.size() && IsDigit(S[I])) ++I;
  return I - Pos;
}

// Checks the decimal real grammar (sign, digits, optional fraction, optional
// exponent) over all of S and returns its ASCII form without a leading "+",
// or an empty string when S does not match.
std::string RealSyntax(std::u16string_view S) {
  std::size_t I = 0;
  if (I < S.size() && (S[I] == u'+' || S[I] == u'-')) ++I;
  const std::size_t IntDigits = DigitRun(S, I);
  I += IntDigits;
  std::size_t FracDigits = 0;
  if (I < S.size() && S[I] == u'.') {
    FracDigits = DigitRun(S, ++I);
    I += FracDigits;
  }
  if (IntDigits + FracDigits == 0) return {};
  if (I < S.size() && (S[I] == u'e' || S[I] == u'E')) {
    ++I;
    if (I < S.size() && (S[I] == u'+' || S[I] == u'-')) ++I;
    const std::size_t ExpDigits = DigitRun(S, I);
    if (ExpDigits == 0) return {};
    I += ExpDigits;
  }
  if (I != S.size()) return {};
  return std::string(S.begin() + (S[0] == u'+' ? 1 : 0), S.end());
}

// Reads the whole of Text (as RealSyntax gives it) independently of the
// locale's decimal separator: through from_chars where the standard library
// has it for floating point, else through a stream in the classic locale.
bool ParseReal(std::string_view Text, long double& Value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const auto [End, Err] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Err == std::errc() && End == Text.data() + Text.size();
#else
  std::istringstream In{std::string(Text)};
  In.imbue(std::locale::classic());
  In >> Value;
  return !In.fail() && In.peek() == std::char_traits<char>::eof();
#endif
}

// Separators that end a folder part in the names the system meets.
bool IsPathSeparator(char16_t C) { return C == u'\\' || C == u'/' || C == u':'; }

bool IsForbiddenInPath(char16_t C) { return IsControl(C) || C == u'"' || C == u'<' || C == u'>' || C == u'|'; }

// Position just after the last separator (0 when there is none).
std::size_t LastComponentStart(std::u16string_view Path) {
  const auto It = std::find_if(Path.rbegin(), Path.rend(), IsPathSeparator);
  return static_cast<std::size_t>(Path.rend() - It);
}

// Position of the extension's dot in the last path component, or npos.
std::size_t ExtensionDot(std::u16string_view Path) {
  const std::size_t Dot = Path.rfind(u'.');
  return Dot != std::u16string_view::npos && Dot >= LastComponentStart(Path) ? Dot : std::u16string_view::npos;
}

}  // namespace

// ---- Strings ----

int CompareText(std::u16string_view A, std::u16string_view B) {
  const auto Fold = [](char16_t C) { return (C >= u'a' && C <= u'z') ? static_cast<char16_t>(C - u'a' + u'A') : C; };
  const std::size_t N = std::min(A.size(), B.size());
  for (std::size_t I = 0; I < N; ++I) {
    const int D = static_cast<int>(Fold(A[I])) - static_cast<int>(Fold(B[I]));
    if (D != 0) return D;
  }
  return (A.size() < B.size()) ? -1 : (A.size() > B.size() ? 1 : 0);
}

bool NameOrderLess(std::u16string_view A, std::u16string_view B) {
  const int D = CompareText(A, B);
  return D != 0 ? D < 0 : A < B;
}

bool PathOrderLess(std::u16string_view A, std::u16string_view B) {
  for (;;) {
    const std::size_t EndA = std::min(A.find(u'/'), A.size()), EndB = std::min(B.find(u'/'), B.size());
    const std::u16string_view PartA = A.substr(0, EndA), PartB = B.substr(0, EndB);
    if (PartA != PartB) return NameOrderLess(PartA, PartB);
    if (EndA == A.size() || EndB == B.size()) return A.size() < B.size();
    A.remove_prefix(EndA + 1);
    B.remove_prefix(EndB + 1);
  }
}

std::u16string TextUpper(std::u16string_view S) {
  return MapCase(S, [](std::wint_t C) { return std::towupper(C); });
}
std::u16string TextLower(std::u16string_view S) {
  return MapCase(S, [](std::wint_t C) { return std::towlower(C); });
}

std::u16string TextCopyPart(std::u16string_view S, int Start, int Count) {
  if (Count <= 0) return {};
  const std::size_t From = static_cast<std::size_t>(std::max(Start, 0));
  return From >= S.size() ? std::u16string() : std::u16string(S.substr(From, static_cast<std::size_t>(Count)));
}

std::u16string StripControlChars(std::u16string_view S) { return StripControlChars(std::u16string(S)); }

std::u16string StripControlChars(std::u16string&& S) {
  // A lambda, not the function's address, so that the scan is inlined.
  std::erase_if(S, [](char16_t C) { return IsControl(C); });
  return std::move(S);
}

// A marker that only comes together once the characters inside it are gone
// (backslash, "^m", "n"; or "^", a control character, "m") goes as well: a
// cleaned text holds none, so cleaning it again, as every later save does,
// changes nothing.
std::u16string CleanOutText(std::u16string_view S) {
  if (IsCleanText(S)) return std::u16string(S);
  std::u16string R;
  R.reserve(S.size());
  for (const char16_t C : S) {
    if (IsControl(C)) continue;
    if (!R.empty() && ((R.back() == u'^' && C == u'm') || (R.back() == u'\\' && C == u'n'))) {
      R.pop_back();
      continue;
    }
    R.push_back(C);
  }
  if (R.empty() && !S.empty()) R.push_back(u' ');
  return R;
}

bool IsCleanText(std::u16string_view S) {
  for (std::size_t I = 0; I < S.size(); ++I) {
    const char16_t C = S[I];
    if (C > u'n') continue;  // most characters: neither control nor the end of a marker
    if (IsControl(C)) return false;
    if (I > 0 && ((C == u'm' && S[I - 1] == u'^') || (C == u'n' && S[I - 1] == u'\\'))) return false;
  }
  return true;
}

namespace {
bool IsBlank(char16_t C) { return C == u' ' || C == u'\u3000' || IsControl(C); }
}  // namespace

std::u16string StripBlanks(std::u16string_view S) { return RemoveIf(S, IsBlank); }

bool IsBlankText(std::u16string_view S) { return std::all_of(S.begin(), S.end(), IsBlank); }

// ---- Numbers and truth values ----

std::u16string IntToText(long long N) {
  char Digits[24];  // a sign and 19 digits at most
  char* End = std::to_chars(Digits, Digits + sizeof Digits, N).ptr;
  return std::u16string(Digits, End);
}

std::int32_t TextToInt(std::u16string_view S) { return TryTextToInt(S).value_or(0); }

std::optional<std::int32_t> TryTextToInt(std::u16string_view S) {
  S = UpToNul(S);
  std::size_t I = SkipSpaces(S);
  bool Negative = false;
  if (I < S.size() && (S[I] == u'+' || S[I] == u'-')) Negative = S[I++] == u'-';
  const std::u16string_view Rest = S.substr(I);
  if (const std::size_t Prefix = HexPrefixLength(Rest)) {
    std::uint32_t V = 0;
    if (!ParseHex(Rest.substr(Prefix), V)) return std::nullopt;
    return static_cast<std::int32_t>(Negative ? 0u - V : V);
  }
  std::uint64_t V = 0;
  if (!ParseDecimal(Rest, Negative ? 2147483648u : 2147483647u, V)) return std::nullopt;
  return static_cast<std::int32_t>(Negative ? -static_cast<std::int64_t>(V) : static_cast<std::int64_t>(V));
}

long double TextToReal(std::u16string_view S) {
  S = UpToNul(S);
  const std::string A = RealSyntax(S.substr(SkipSpaces(S)));
  long double V = 0;
  return ParseReal(A, V) ? V : 0.0L;
}

std::u16string RealToText(double X) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char Buffer[32];
  const auto [End, Err] = std::to_chars(Buffer, Buffer + sizeof Buffer, X);
  const std::string A(Buffer, Err == std::errc() ? End : Buffer);
#else
  // The fewest digits that read back as the same double, as to_chars gives.
  std::string A;
  for (int Digits = 15; Digits <= 17; ++Digits) {
    std::ostringstream Out;
    Out.imbue(std::locale::classic());
    Out.precision(Digits);
    Out << X;
    A = Out.str();
    std::istringstream In(A);
    In.imbue(std::locale::classic());
    double Back = 0;
    if (In >> Back && Back == X) break;
  }
#endif
  return std::u16string(A.begin(), A.end());
}

std::optional<double> TryTextToDouble(std::u16string_view S) {
  S = UpToNul(S);
  const std::size_t First = SkipSpaces(S);
  std::size_t End = S.size();
  while (End > First && S[End - 1] == u' ') --End;
  const std::u16string_view Body = S.substr(First, End - First);
  const std::string A = RealSyntax(Body);
  if (A.empty()) return std::nullopt;
  double V = 0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const auto [Stop, Err] = std::from_chars(A.data(), A.data() + A.size(), V);
  if (Err != std::errc() || Stop != A.data() + A.size()) return std::nullopt;
#else
  std::istringstream In(A);
  In.imbue(std::locale::classic());
  In >> V;
  if (In.fail()) return std::nullopt;
#endif
  if (!std::isfinite(V)) return std::nullopt;
  return V;
}

bool TextToBool(std::u16string_view S) {
  static constexpr std::u16string_view kTrue[] = {u"T", u"TR", u"TRU", u"TRUE", u"1", u"１", u"○", u"ON", u"真", u"正"};
  const std::u16string U = TextUpper(S);
  return std::find(std::begin(kTrue), std::end(kTrue), U) != std::end(kTrue);
}

std::u16string BoolToText(bool B) { return B ? u"1" : u"0"; }

bool DoubleIsFinite(double X) { return std::isfinite(X); }

// ---- File names and paths ----

char16_t PathDelimChar() { return u'/'; }

std::u16string PathJoin(std::u16string_view Folder, std::u16string_view Name) {
  std::u16string R(Folder);
  if (R.empty() || R.back() != PathDelimChar()) R += PathDelimChar();
  R.append(Name);
  return R;
}

std::u16string WithTrailingDelim(std::u16string_view Folder) { return PathJoin(Folder, {}); }

std::u16string FileNameOnly(std::u16string_view Path) {
  if (std::any_of(Path.begin(), Path.end(), IsForbiddenInPath)) return {};
  return std::u16string(Path.substr(LastComponentStart(Path)));
}

std::u16string FileExtLower(std::u16string_view Path) {
  const std::size_t Dot = ExtensionDot(Path);
  return Dot == std::u16string_view::npos ? std::u16string() : TextLower(Path.substr(Dot));
}

std::u16string FileExtChange(std::u16string_view Path, std::u16string_view Ext) {
  std::u16string R(Path.substr(0, std::min(ExtensionDot(Path), Path.size())));
  R.append(Ext);
  return R;
}
