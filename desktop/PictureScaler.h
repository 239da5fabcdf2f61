#pragma once
// Scales a picture to the screen once, in good quality, while its rows
// stream in: the full-size picture never has to be held in memory. Shrinking
// averages the area each target pixel covers; growing interpolates between
// the two nearest source pixels in each direction.
#include <cstddef>
#include <cstdint>
#include <vector>

class TPictureScaler {
public:
  // target: targetWidth x targetHeight pixels of 32 bits (blue, green, red,
  // unused), top row first, rows of targetWidth * 4 bytes; the caller keeps
  // it alive until Finish.
  TPictureScaler(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight, std::uint8_t* target);

  // The next count source rows, in the same 32-bit layout, top row first;
  // stride is the distance between rows in bytes.
  void AddRows(const std::uint8_t* rows, std::size_t stride, int count);
  // True once every source row has arrived and every target row is written.
  bool Finished() const { return nextSourceRow_ == sourceHeight_; }

private:
  struct TTap {
    int Index;
    float Weight;
  };
  // For every target index, the source indices it takes and their weights.
  static std::vector<std::vector<TTap>> Taps(int source, int target);
  void AddRow(const std::uint8_t* row);

  int sourceWidth_, sourceHeight_, targetWidth_, targetHeight_;
  std::uint8_t* target_;
  std::vector<std::vector<TTap>> columns_, rows_;
  // Source rows each target row needs, first and last.
  std::vector<int> firstRow_, lastRow_;
  int nextSourceRow_ = 0;
  int firstOpenRow_ = 0; // target rows before this one are written
  std::vector<float> line_;              // the current source row scaled across
  std::vector<std::vector<float>> open_; // sums of target rows still open, from firstOpenRow_
};
