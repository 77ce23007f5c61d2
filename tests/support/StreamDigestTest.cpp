// The digest the read-back compares: the same however the stream is cut,
// and different for any change confined to one word, wherever it lies
// among the lanes and the tail.
#include "support/StreamDigest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint8_t> Stream(std::size_t N) {
  std::vector<std::uint8_t> B(N);
  for (std::size_t I = 0; I < N; ++I) B[I] = static_cast<std::uint8_t>((I * 2654435761u) >> 11);
  return B;
}

// The digest of B put in pieces of the given sizes, the rest in one.
std::uint64_t InPieces(const std::vector<std::uint8_t>& B, const std::vector<std::size_t>& Pieces) {
  TStreamDigest D;
  std::size_t At = 0;
  for (std::size_t N : Pieces) {
    D.Add(B.data() + At, N);
    At += N;
  }
  D.Add(B.data() + At, B.size() - At);
  return D.Value();
}

TEST(StreamDigest, TheSameHoweverTheStreamIsCut) {
  const std::vector<std::uint8_t> B = Stream(1000);
  const std::uint64_t Whole = InPieces(B, {});
  for (const std::vector<std::size_t>& Pieces : std::vector<std::vector<std::size_t>>{
           {1}, {7, 1}, {8, 24}, {31, 33, 1}, {3, 5, 7, 11, 13, 17, 19, 23, 29, 31}, {999}, {0, 0, 500}})
    EXPECT_EQ(InPieces(B, Pieces), Whole);
}

TEST(StreamDigest, AnyChangeOfOneWordOrOfTheLengthChangesIt) {
  const std::vector<std::uint8_t> B = Stream(203);  // 25 words and 3 bytes
  const std::uint64_t Whole = InPieces(B, {});
  for (std::size_t At : {0u, 7u, 8u, 15u, 16u, 24u, 31u, 32u, 100u, 199u, 200u, 202u}) {
    for (const std::uint8_t Flip : {0x01, 0x80}) {
      std::vector<std::uint8_t> C = B;
      C[At] ^= Flip;
      EXPECT_NE(InPieces(C, {}), Whole) << At;
    }
  }
  std::vector<std::uint8_t> Longer = B;
  Longer.push_back(0);
  EXPECT_NE(InPieces(Longer, {}), Whole);
  EXPECT_NE(InPieces(std::vector<std::uint8_t>(8), {}), InPieces(std::vector<std::uint8_t>(16), {}));
  // Swapped words in different lanes.
  std::vector<std::uint8_t> Swapped = B;
  std::swap_ranges(Swapped.begin(), Swapped.begin() + 8, Swapped.begin() + 8);
  EXPECT_NE(InPieces(Swapped, {}), Whole);
}

}  // namespace
