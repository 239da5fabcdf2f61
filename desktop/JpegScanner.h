#pragma once
// Reads a JPEG stream's markers as its bytes arrive, without decoding a
// pixel: whether it is a JPEG at all, the frame's size, and whether the
// stream reaches its end marker. A decoder that fills a cut-off picture with
// grey, or sets aside memory for whatever size a header claims, is asked
// only after these answers are known.
#include <cstddef>
#include <cstdint>

class TJpegScanner {
public:
  void Add(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size && state_ != TState::Done && state_ != TState::Bad; ++i) Byte(data[i]);
  }

  // Began with the start-of-image marker and no marker was malformed.
  bool IsJpeg() const { return state_ != TState::Bad && started_; }
  // The end-of-image marker came after the picture data.
  bool Complete() const { return state_ == TState::Done && scanned_; }
  // The first frame header's size; 0 until one has been read.
  int Width() const { return width_; }
  int Height() const { return height_; }

private:
  enum class TState { Soi0, Soi1, Marker, Code, Length0, Length1, Segment, Entropy, EntropyFF, Done, Bad };
  void Byte(std::uint8_t b);
  void Code(std::uint8_t code);

  TState state_ = TState::Soi0;
  bool started_ = false, scanned_ = false;
  std::uint8_t code_ = 0;
  std::uint32_t remaining_ = 0; // bytes of the current segment still to come
  std::uint32_t offset_ = 0;    // position within the segment's payload
  int width_ = 0, height_ = 0;
  bool frame_ = false; // the current segment is the first frame header
};
