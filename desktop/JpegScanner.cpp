#include "desktop/JpegScanner.h"

namespace {

bool IsFrameHeader(std::uint8_t code) {
  // SOF0 ... SOF15, except DHT (C4), JPG (C8) and DAC (CC).
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

} // namespace

void TJpegScanner::Code(std::uint8_t code) {
  code_ = code;
  if (code == 0xD9) {
    state_ = TState::Done;
  } else if (code == 0x01 || (code >= 0xD0 && code <= 0xD8)) {
    state_ = code == 0xD8 ? TState::Bad : TState::Marker; // a second start of image is no JPEG of ours
  } else {
    state_ = TState::Length0;
  }
}

void TJpegScanner::Byte(std::uint8_t b) {
  switch (state_) {
    case TState::Soi0: state_ = b == 0xFF ? TState::Soi1 : TState::Bad; break;
    case TState::Soi1:
      state_ = b == 0xD8 ? TState::Marker : TState::Bad;
      started_ = b == 0xD8;
      break;
    case TState::Marker: state_ = b == 0xFF ? TState::Code : TState::Bad; break;
    case TState::Code:
      if (b != 0xFF) Code(b); // 0xFF: fill bytes before the code
      break;
    case TState::Length0:
      remaining_ = std::uint32_t(b) << 8;
      state_ = TState::Length1;
      break;
    case TState::Length1:
      remaining_ |= b;
      if (remaining_ < 2) {
        state_ = TState::Bad;
        break;
      }
      remaining_ -= 2;
      offset_ = 0;
      frame_ = IsFrameHeader(code_) && width_ == 0 && height_ == 0;
      state_ = remaining_ ? TState::Segment : (code_ == 0xDA ? TState::Entropy : TState::Marker);
      break;
    case TState::Segment:
      // Frame header: precision, height (2 bytes), width (2 bytes), ...
      if (frame_) {
        if (offset_ == 1 || offset_ == 2) height_ = (height_ << 8) | b;
        if (offset_ == 3 || offset_ == 4) width_ = (width_ << 8) | b;
      }
      ++offset_;
      if (--remaining_ == 0) state_ = code_ == 0xDA ? TState::Entropy : TState::Marker;
      break;
    case TState::Entropy:
      scanned_ = true;
      if (b == 0xFF) state_ = TState::EntropyFF;
      break;
    case TState::EntropyFF:
      // A stuffed zero or a restart marker belongs to the data.
      if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) state_ = TState::Entropy;
      else if (b != 0xFF) Code(b);
      break;
    case TState::Done:
    case TState::Bad: break;
  }
}
