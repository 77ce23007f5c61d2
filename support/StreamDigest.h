// A 64-bit digest of a byte stream, the same however the stream is cut into
// pieces. Not for security: it tells a file from the one that was meant to
// be written. The stream's 8-byte words are taken in turn by four lanes, each
// word passing through a bijection of its lane's state, and the lanes are
// joined by bijections: a change confined to one word always changes the
// digest. Four lanes let the multiplications of a long stream run side by
// side.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class TStreamDigest {
 public:
  void Add(const std::uint8_t* Data, std::size_t N);
  // The digest of the bytes added so far, their count included.
  std::uint64_t Value() const;

 private:
  static constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ull;
  static std::uint64_t Mix(std::uint64_t State, std::uint64_t Word) { return (State ^ Word) * kOdd; }
  // The word that begins at stream offset At.
  void AddWord(std::uint64_t At, std::uint64_t Word) {
    std::uint64_t& Lane = Lanes_[(At / 8) % Lanes_.size()];
    Lane = Mix(Lane, Word);
  }

  std::array<std::uint64_t, 4> Lanes_{0xCBF29CE484222325ull, 0x84222325CBF29CE4ull, 0x2325CBF29CE48422ull,
                                      0x9CE484222325CBF2ull};
  std::uint64_t Count_ = 0;
  std::uint64_t Partial_ = 0;  // the bytes of a word not yet complete, little-endian
};
