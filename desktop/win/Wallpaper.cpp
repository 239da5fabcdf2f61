#include "desktop/win/Wallpaper.h"

#include <wincodec.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "base/Text.h"
#include "desktop/BitmapFile.h"
#include "desktop/JpegScanner.h"
#include "desktop/PictureScaler.h"

namespace {

constexpr UINT kStripRows = 64;

std::wstring SystemText(HRESULT hr) {
  // The system has no texts for the imaging component's own codes.
  switch (hr) {
    case WINCODEC_ERR_COMPONENTNOTFOUND:
    case WINCODEC_ERR_UNKNOWNIMAGEFORMAT: return L"The file is no picture of a known format.";
    case WINCODEC_ERR_BADHEADER:
    case WINCODEC_ERR_BADIMAGE:
    case WINCODEC_ERR_BADSTREAMDATA:
    case WINCODEC_ERR_STREAMREAD:
    case E_FAIL: return L"The picture data is damaged or incomplete.";
    case WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT: return L"The picture's pixel format cannot be converted.";
    default: break;
  }
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, DWORD(hr), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring s = n ? std::wstring(text, n) : std::wstring();
  if (text) LocalFree(text);
  while (!s.empty() && (s.back() == L'\r' || s.back() == L'\n' || s.back() == L' ')) s.pop_back();
  if (s.empty()) {
    wchar_t buf[32];
    swprintf(buf, 32, L"error 0x%08lX", static_cast<unsigned long>(hr));
    s = buf;
  }
  return s;
}

[[noreturn]] void Fail(const std::wstring& what, const std::wstring& path, HRESULT hr) {
  throw EPictureError(what + L" \"" + path + L"\". " + SystemText(hr));
}

void Check(HRESULT hr, const wchar_t* what, const std::wstring& path) {
  if (FAILED(hr)) Fail(what, path, hr);
}

TComPtr<IWICImagingFactory> Factory(const std::wstring& path) {
  TComPtr<IWICImagingFactory> f;
  Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory, f.put_void()),
        L"Cannot start the imaging component for", path);
  return f;
}

// A JPEG file is read through once before it is decoded: a decoder may fill
// a cut-off picture with grey and call it whole, or set aside memory for
// whatever size the header claims.
void CheckJpegFile(const std::wstring& path) {
  TFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) Fail(L"Cannot open file", path, HRESULT_FROM_WIN32(GetLastError()));
  TJpegScanner scanner;
  std::vector<std::uint8_t> chunk(64 * 1024);
  bool first = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), chunk.data(), DWORD(chunk.size()), &got, nullptr))
      Fail(L"Cannot read the picture", path, HRESULT_FROM_WIN32(GetLastError()));
    if (got == 0) break;
    // Only JPEG files are checked here; other formats go to the decoder.
    if (first && (got < 2 || chunk[0] != 0xFF || chunk[1] != 0xD8)) return;
    first = false;
    scanner.Add(chunk.data(), got);
    if (scanner.Complete() || !scanner.IsJpeg()) break;
    if (std::uint64_t(scanner.Width()) * std::uint64_t(scanner.Height()) > kMaxPicturePixels) break;
  }
  if (std::uint64_t(scanner.Width()) * std::uint64_t(scanner.Height()) > kMaxPicturePixels)
    throw EPictureError(L"The picture \"" + path + L"\" is too large (" + std::to_wstring(scanner.Width()) + L" x " +
                        std::to_wstring(scanner.Height()) + L" pixels).");
  if (!scanner.IsJpeg() || !scanner.Complete()) Fail(L"Cannot read the picture", path, WINCODEC_ERR_BADSTREAMDATA);
}

// The first frame of the picture in path, converted to format, and its size.
TComPtr<IWICBitmapSource> OpenPicture(IWICImagingFactory& factory, const std::wstring& path, REFWICPixelFormatGUID format,
                                      UINT& width, UINT& height) {
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    Fail(L"Cannot open file", path, HRESULT_FROM_WIN32(GetLastError()));
  CheckJpegFile(path);
  TComPtr<IWICBitmapDecoder> decoder;
  Check(factory.CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                          decoder.put()),
        L"Cannot read the picture", path);
  TComPtr<IWICBitmapFrameDecode> frame;
  Check(decoder->GetFrame(0, frame.put()), L"Cannot read the picture", path);
  Check(frame->GetSize(&width, &height), L"Cannot read the picture", path);
  if (width == 0 || height == 0 || std::uint64_t(width) * height > kMaxPicturePixels)
    throw EPictureError(L"The picture \"" + path + L"\" is too large (" + std::to_wstring(width) + L" x " +
                        std::to_wstring(height) + L" pixels).");
  TComPtr<IWICFormatConverter> converter;
  Check(factory.CreateFormatConverter(converter.put()), L"Cannot read the picture", path);
  Check(converter->Initialize(frame.get(), format, WICBitmapDitherTypeNone, nullptr, 0.0,
                              WICBitmapPaletteTypeCustom),
        L"Cannot convert the picture", path);
  TComPtr<IWICBitmapSource> source;
  Check(converter->QueryInterface(IID_IWICBitmapSource, source.put_void()), L"Cannot read the picture", path);
  return source;
}

// Calls rows(pixels, stride, count) for the source's rows, top to bottom,
// a strip at a time.
template <typename F>
void ForStrips(IWICBitmapSource& source, UINT width, UINT height, UINT bytesPerPixel, const std::wstring& path,
               F&& rows) {
  const UINT stride = (width * bytesPerPixel + 3) & ~3u;
  std::vector<BYTE> strip(std::size_t(stride) * kStripRows);
  for (UINT y = 0; y < height; y += kStripRows) {
    const UINT n = std::min(kStripRows, height - y);
    const WICRect rect{0, INT(y), INT(width), INT(n)};
    Check(source.CopyPixels(&rect, stride, stride * n, strip.data()), L"Cannot read the picture", path);
    rows(strip.data(), stride, n);
  }
}

// A DIB section; a negative height makes it top-down.
TBitmap NewDib(int width, int height, int bitsPerPixel, void** bits, const std::wstring& path) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = WORD(bitsPerPixel);
  bi.bmiHeader.biCompression = BI_RGB;
  TBitmap bitmap(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0));
  if (!bitmap) Fail(L"Cannot make a bitmap for", path, HRESULT_FROM_WIN32(GetLastError()));
  return bitmap;
}

void ReadAt(HANDLE file, std::uint64_t offset, std::uint8_t* to, std::size_t size, const std::wstring& path) {
  LARGE_INTEGER at;
  at.QuadPart = LONGLONG(offset);
  if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN))
    Fail(L"Cannot read the picture", path, HRESULT_FROM_WIN32(GetLastError()));
  while (size > 0) {
    DWORD got = 0;
    const DWORD want = DWORD(std::min<std::size_t>(size, 1u << 24));
    if (!ReadFile(file, to, want, &got, nullptr))
      Fail(L"Cannot read the picture", path, HRESULT_FROM_WIN32(GetLastError()));
    if (got == 0) Fail(L"Cannot read the picture", path, E_FAIL); // the file became shorter
    to += got;
    size -= got;
  }
}

// The picture's rows y to y + n - 1 of the plain bitmap file open in file (b
// its header), as the file keeps them: bottom row first in a bottom-up file.
void ReadRows(HANDLE file, const TPlainBitmap& b, int y, int n, std::uint8_t* to, const std::wstring& path) {
  const int first = b.BottomUp ? b.Height - y - n : y;
  ReadAt(file, b.PixelOffset + std::uint64_t(first) * b.Stride(), to, b.Stride() * std::size_t(n), path);
}

// The plain bitmap file open in file (b its header) read without the imaging
// component, which costs the process about a megabyte to load. Its rows are
// copied (at the target's size) or stream through the scaler into a 32-bit
// bitmap: the window's own format, as a bitmap of fewer bits costs a
// screen-sized conversion buffer at every paint.
TBitmap LoadPlainBitmapFrom(HANDLE file, const TPlainBitmap& b, int width, int height, const std::wstring& path) {
  void* bits = nullptr;
  TBitmap bitmap = NewDib(width, -height, 32, &bits, path);
  auto* target = static_cast<std::uint8_t*>(bits);
  const bool sameSize = b.Width == width && b.Height == height;
  std::optional<TPictureScaler> scaler;
  if (!sameSize) scaler.emplace(b.Width, b.Height, width, height, target);
  const std::size_t stride = b.Stride(), rowBytes = std::size_t(b.Width) * 4;
  std::vector<std::uint8_t> strip(stride * kStripRows), row(rowBytes);
  for (int y = 0; y < b.Height; y += int(kStripRows)) {
    const int n = std::min(int(kStripRows), b.Height - y);
    ReadRows(file, b, y, n, strip.data(), path);
    for (int i = 0; i < n; ++i) {
      const std::uint8_t* source = &strip[std::size_t(b.BottomUp ? n - 1 - i : i) * stride];
      std::uint8_t* out = sameSize ? target + std::size_t(y + i) * rowBytes : row.data();
      if (b.BitsPerPixel == 32) {
        std::copy(source, source + rowBytes, out);
      } else {
        for (int x = 0; x < b.Width; ++x, out += 4, source += 3)
          out[0] = source[0], out[1] = source[1], out[2] = source[2], out[3] = 0;
      }
      if (scaler) scaler->AddRows(row.data(), rowBytes, 1);
    }
  }
  GdiFlush();
  return bitmap;
}

// The file in path open for reading, and its header when it is a plain
// bitmap file. Others may read it and replace it (a new file renamed over
// it), never write into it.
std::optional<TPlainBitmap> OpenPlainBitmap(const std::wstring& path, TFileHandle& file) {
  file.reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  LARGE_INTEGER fileSize{};
  if (!file || !GetFileSizeEx(file.get(), &fileSize)) return std::nullopt;
  std::uint8_t header[kBitmapHeaderBytes];
  DWORD got = 0;
  if (!ReadFile(file.get(), header, sizeof header, &got, nullptr)) return std::nullopt;
  return ReadPlainBitmapHeader(header, got, std::uint64_t(fileSize.QuadPart), kMaxPicturePixels);
}

// A plain bitmap file (the kind the shell writes) scaled to width x height;
// empty for any other file, which the imaging component then reads or
// rejects.
std::optional<TBitmap> LoadPlainBitmap(const std::wstring& path, int width, int height) {
  TFileHandle file;
  const std::optional<TPlainBitmap> b = OpenPlainBitmap(path, file);
  if (!b) return std::nullopt;
  return LoadPlainBitmapFrom(file.get(), *b, width, height, path);
}

} // namespace

EPictureError::EPictureError(const std::wstring& message) : std::runtime_error(Utf8FromWide(message)) {}

void ConvertJpegToBitmap(const std::wstring& jpgPath, const std::wstring& bmpPath) {
  TComScope com;
  TComPtr<IWICImagingFactory> factory = Factory(jpgPath);
  UINT width = 0, height = 0;
  TComPtr<IWICBitmapSource> source = OpenPicture(*factory.get(), jpgPath, GUID_WICPixelFormat24bppBGR, width, height);

  // Written beside the target and renamed at the end, so that a failure
  // never leaves a half bitmap that the next start would take as the
  // wallpaper.
  const std::wstring temp = bmpPath + L".tmp";
  bool committed = false;
  {
    TComPtr<IWICStream> stream;
    Check(factory->CreateStream(stream.put()), L"Cannot create file", bmpPath);
    Check(stream->InitializeFromFilename(temp.c_str(), GENERIC_WRITE), L"Cannot create file", bmpPath);
    TComPtr<IWICBitmapEncoder> encoder;
    try {
      Check(factory->CreateEncoder(GUID_ContainerFormatBmp, nullptr, encoder.put()), L"Cannot write", bmpPath);
      Check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), L"Cannot write", bmpPath);
      TComPtr<IWICBitmapFrameEncode> frame;
      TComPtr<IPropertyBag2> options;
      Check(encoder->CreateNewFrame(frame.put(), options.put()), L"Cannot write", bmpPath);
      Check(frame->Initialize(options.get()), L"Cannot write", bmpPath);
      Check(frame->SetSize(width, height), L"Cannot write", bmpPath);
      WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
      Check(frame->SetPixelFormat(&format), L"Cannot write", bmpPath);
      if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR))
        Fail(L"Cannot write", bmpPath, WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT);
      ForStrips(*source.get(), width, height, 3, jpgPath, [&](BYTE* rows, UINT stride, UINT n) {
        Check(frame->WritePixels(n, stride, stride * n, rows), L"Cannot write", bmpPath);
      });
      Check(frame->Commit(), L"Cannot write", bmpPath);
      Check(encoder->Commit(), L"Cannot write", bmpPath);
      committed = true;
    } catch (...) {
      encoder.reset();
      stream.reset();
      DeleteFileW(temp.c_str());
      throw;
    }
  }
  if (committed && !MoveFileExW(temp.c_str(), bmpPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
    DeleteFileW(temp.c_str());
    Fail(L"Cannot create file", bmpPath, hr);
  }
}

TBitmap LoadScaledPicture(const std::wstring& path, int width, int height) {
  if (std::optional<TBitmap> plain = LoadPlainBitmap(path, width, height)) return std::move(*plain);
  TComScope com;
  TComPtr<IWICImagingFactory> factory = Factory(path);
  UINT w = 0, h = 0;
  TComPtr<IWICBitmapSource> source = OpenPicture(*factory.get(), path, GUID_WICPixelFormat32bppBGR, w, h);

  void* bits = nullptr;
  TBitmap bitmap = NewDib(width, -height, 32, &bits, path);
  TPictureScaler scaler(int(w), int(h), width, height, static_cast<std::uint8_t*>(bits));
  ForStrips(*source.get(), w, h, 4, path,
            [&](BYTE* rows, UINT stride, UINT n) { scaler.AddRows(rows, stride, int(n)); });
  GdiFlush();
  return bitmap;
}

std::unique_ptr<TWallpaperFile> TWallpaperFile::Open(const std::wstring& path, int width, int height) {
  TFileHandle file;
  const std::optional<TPlainBitmap> b = OpenPlainBitmap(path, file);
  if (!b || b->Width != width || b->Height != height) return nullptr;
  return std::unique_ptr<TWallpaperFile>(new TWallpaperFile(path, std::move(file), *b));
}

TWallpaperFile::TWallpaperFile(std::wstring path, TFileHandle file, const TPlainBitmap& header)
    : path_(std::move(path)), file_(std::move(file)), header_(header) {}

TWallpaperFile::~TWallpaperFile() = default;

int TWallpaperFile::Width() const { return header_.Width; }
int TWallpaperFile::Height() const { return header_.Height; }

bool TWallpaperFile::Paint(HDC dc, const RECT& area) const {
  const RECT picture{0, 0, header_.Width, header_.Height};
  RECT part{};
  if (!IntersectRect(&part, &area, &picture)) return true;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = header_.Width;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = WORD(header_.BitsPerPixel);
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint8_t> strip(header_.Stride() * kStripRows);
  try {
    for (int y = part.top; y < part.bottom; y += int(kStripRows)) {
      const int n = std::min(int(kStripRows), int(part.bottom) - y);
      // A strip of the same orientation as the file.
      ReadRows(file_.get(), header_, y, n, strip.data(), path_);
      bi.bmiHeader.biHeight = header_.BottomUp ? n : -n;
      SetDIBitsToDevice(dc, part.left - area.left, y - area.top, DWORD(part.right - part.left), DWORD(n), part.left, 0,
                        0, UINT(n), strip.data(), &bi, DIB_RGB_COLORS);
    }
  } catch (const EPictureError&) {
    return false;
  }
  return true;
}

TBitmap TWallpaperFile::Load() const {
  return LoadPlainBitmapFrom(file_.get(), header_, header_.Width, header_.Height, path_);
}
