#pragma once
// Wallpaper files: a JPEG turned into a bitmap file of the same size through
// the platform's imaging component (WIC), and a picture file scaled once to
// the screen (a plain bitmap file read directly, anything else through WIC).
// Neither ever holds a picture larger than the screen in a bitmap of ours:
// rows stream from the file or the decoder in strips.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/win/Handles.h"
#include "desktop/BitmapFile.h"

// A picture file that cannot be read or written; the message names the file
// and the platform's reason.
class EPictureError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
  explicit EPictureError(const std::wstring& message);
};

// Pictures larger than this are refused rather than decoded.
constexpr std::uint64_t kMaxPicturePixels = 100'000'000;

// Writes bmpPath, a 24-bit bitmap file with the JPEG's pixel size, from
// jpgPath. The file appears whole or not at all; an existing one is
// replaced.
void ConvertJpegToBitmap(const std::wstring& jpgPath, const std::wstring& bmpPath);

// The picture in path scaled to width x height, as a top-down 32-bit DIB
// section.
TBitmap LoadScaledPicture(const std::wstring& path, int width, int height);

// A plain bitmap file of exactly the desktop's size, painted straight from
// the file: the desktop then holds no copy of the picture, a screen's worth
// of memory. The file stays open; others may read it or replace it with
// another file, never write into it.
class TWallpaperFile {
public:
  // None unless path is a plain bitmap file of width x height pixels.
  static std::unique_ptr<TWallpaperFile> Open(const std::wstring& path, int width, int height);
  ~TWallpaperFile();
  TWallpaperFile(const TWallpaperFile&) = delete;
  TWallpaperFile& operator=(const TWallpaperFile&) = delete;

  int Width() const;
  int Height() const;
  // Draws the part area (picture coordinates) into dc with area's top left
  // at dc's origin; false when the file could not be read.
  bool Paint(HDC dc, const RECT& area) const;
  // The picture as a top-down 32-bit DIB section of its own size.
  TBitmap Load() const;

private:
  TWallpaperFile(std::wstring path, TFileHandle file, const TPlainBitmap& header);
  std::wstring path_;
  TFileHandle file_;
  TPlainBitmap header_;
};
