#include "support/StreamDigest.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "words are read in the stream's byte order");

namespace {

std::uint64_t WordAt(const std::uint8_t* P) {
  std::uint64_t W;
  std::memcpy(&W, P, 8);
  return W;
}

}  // namespace

void TStreamDigest::Add(const std::uint8_t* Data, std::size_t N) {
  // Bytes up to the next word boundary of the stream complete the pending word.
  while (N > 0 && Count_ % 8 != 0) {
    Partial_ |= std::uint64_t{*Data++} << (8 * (Count_ % 8));
    --N;
    if (++Count_ % 8 == 0) {
      AddWord(Count_ - 8, Partial_);
      Partial_ = 0;
    }
  }
  // Whole words up to the first lane, then four at a time, then the rest.
  for (; N >= 8 && Count_ % 32 != 0; N -= 8, Data += 8, Count_ += 8) AddWord(Count_, WordAt(Data));
  auto [A, B, C, D] = Lanes_;
  for (; N >= 32; N -= 32, Data += 32, Count_ += 32) {
    A = Mix(A, WordAt(Data));
    B = Mix(B, WordAt(Data + 8));
    C = Mix(C, WordAt(Data + 16));
    D = Mix(D, WordAt(Data + 24));
  }
  Lanes_ = {A, B, C, D};
  for (; N >= 8; N -= 8, Data += 8, Count_ += 8) AddWord(Count_, WordAt(Data));
  for (; N > 0; --N, ++Count_) Partial_ |= std::uint64_t{*Data++} << (8 * (Count_ % 8));
}

std::uint64_t TStreamDigest::Value() const {
  std::uint64_t H = Lanes_[0];
  for (std::size_t L = 1; L < Lanes_.size(); ++L) H = Mix(H, Lanes_[L]);
  if (Count_ % 8 != 0) H = Mix(H, Partial_);
  H = (H ^ Count_) * 0xFF51AFD7ED558CCDull;
  return H ^ (H >> 33);
}
