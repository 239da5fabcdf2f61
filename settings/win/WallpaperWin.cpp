/*
 * Turns picture files into screen-sized bitmaps and bitmaps back into files. LoadStretchedPicture
 * runs a file through the Windows Imaging Component into a 32-bit DIB; SaveBitmapFile has GDI
 * convert a bitmap to 24-bit rows and writes those. TSavedWallpaper puts a one-time cache in front
 * of the loader, in which a picture set by a caller takes the place of the file. Loading creates
 * COM objects, so COM must be initialised on the calling thread.
 */
#include "settings/win/WallpaperWin.h"

#include <wincodec.h>

#include <cstdint>
#include <vector>

namespace {

// Pictures larger than this are not decoded.
constexpr std::uint64_t kMaxPicturePixels = 100'000'000;

// The bitmap owns the pixel memory that bits receives, so that pointer is good only while the
// bitmap lives. Pass a positive height; it is negated here.
TBitmap NewDib(int width, int height, void** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height; // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return TBitmap(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0));
}

class TSavedWallpaper : public IDesktopPicture {
public:
  explicit TSavedWallpaper(std::wstring folder) : folder_(std::move(folder)) {}
  HBITMAP Picture() override {
    if (!read_) {
      // Set before loading, so that a missing or unreadable file is tried once and not at each
      // call.
      read_ = true;
      const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
      picture_ = LoadStretchedPicture(folder_ + L"\\wallpaper.bmp", TWallpaperKind::Bitmap, w, h);
      if (!picture_) picture_ = LoadStretchedPicture(folder_ + L"\\wallpaper.jpg", TWallpaperKind::Jpeg, w, h);
    }
    return picture_.get();
  }
  void SetPicture(TBitmap picture) override {
    // Keeps a later Picture() from loading the file over what was set, even when the picture set
    // is empty.
    read_ = true;
    picture_ = std::move(picture);
  }
  void Repaint() override {}

private:
  std::wstring folder_;
  TBitmap picture_;
  bool read_ = false;
};

} // namespace

TBitmap LoadStretchedPicture(const std::wstring& path, TWallpaperKind kind, int width, int height) {
  if (kind == TWallpaperKind::None || width <= 0 || height <= 0) return {};
  TComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              factory.put_void())))
    return {};
  // The decoder of the kind the extension names, not whatever the content says.
  const GUID& container = kind == TWallpaperKind::Bitmap ? GUID_ContainerFormatBmp : GUID_ContainerFormatJpeg;
  TComPtr<IWICBitmapDecoder> decoder;
  TComPtr<IWICStream> stream;
  if (FAILED(factory->CreateStream(stream.put())) || FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_READ)) ||
      FAILED(factory->CreateDecoder(container, nullptr, decoder.put())) ||
      FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)))
    return {};
  TComPtr<IWICBitmapFrameDecode> frame;
  UINT w = 0, h = 0;
  // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
  if (FAILED(decoder->GetFrame(0, frame.put())) || FAILED(frame->GetSize(&w, &h)) || w == 0 || h == 0 ||
      std::uint64_t(w) * h > kMaxPicturePixels)
    return {};
  TComPtr<IWICBitmapScaler> scaler;
  TComPtr<IWICFormatConverter> converter;
  // The stages are only chained here; CopyPixels below pulls the rows through scaler and
  // converter. The converter's 32-bit BGR is the layout of the DIB, so the rows go straight into
  // its memory.
  if (FAILED(factory->CreateBitmapScaler(scaler.put())) ||
      FAILED(scaler->Initialize(frame.get(), UINT(width), UINT(height), WICBitmapInterpolationModeFant)) ||
      FAILED(factory->CreateFormatConverter(converter.put())) ||
      FAILED(converter->Initialize(scaler.get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return {};
  void* bits = nullptr;
  TBitmap bitmap = NewDib(width, height, &bits);
  if (!bitmap) return {};
  const UINT stride = UINT(width) * 4;
  if (FAILED(converter->CopyPixels(nullptr, stride, stride * UINT(height), static_cast<BYTE*>(bits)))) return {};
  GdiFlush();
  return bitmap;
}

bool SaveBitmapFile(HBITMAP picture, const std::wstring& path) {
  BITMAP bm{};
  if (!picture || !GetObjectW(picture, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = bm.bmWidth;
  info.biHeight = bm.bmHeight; // bottom-up, as bitmap files usually are
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  // Rows in a bitmap file are padded to 4 bytes: a width of 5 gives 15 bytes, 15 + 3 = 18, masked
  // down to 16.
  const DWORD stride = (DWORD(bm.bmWidth) * 3 + 3) & ~3u;
  info.biSizeImage = stride * DWORD(bm.bmHeight);
  std::vector<BYTE> pixels(info.biSizeImage);
  {
    TWindowDC screen(nullptr);
    if (GetDIBits(screen.get(), picture, 0, UINT(bm.bmHeight), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
                  DIB_RGB_COLORS) != bm.bmHeight)
      return false;
  }
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42; // "BM"
  // 14 + 40 = 54: a 24-bit picture needs no colour table, so the pixels follow the two headers
  // directly.
  header.bfOffBits = sizeof header + sizeof info;
  header.bfSize = header.bfOffBits + info.biSizeImage;

  const std::wstring temp = path + L".tmp";
  bool written = false;
  {
    // The inner block closes the file before the rename below, which would fail while this
    // unshared handle is open.
    TFileHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD n = 0;
    written = WriteFile(file.get(), &header, sizeof header, &n, nullptr) && n == sizeof header &&
              WriteFile(file.get(), &info, sizeof info, &n, nullptr) && n == sizeof info &&
              WriteFile(file.get(), pixels.data(), DWORD(pixels.size()), &n, nullptr) && n == pixels.size();
  }
  if (!written || !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temp.c_str());
    return false;
  }
  return true;
}

std::unique_ptr<IDesktopPicture> MakeSavedWallpaper(const std::wstring& folder) {
  return std::make_unique<TSavedWallpaper>(folder);
}
