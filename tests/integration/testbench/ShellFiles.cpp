/*
 * Creates shortcut and JPEG test files through COM and reads a bitmap's size straight from its
 * header bytes. The two makers open a COM scope, build their objects and report success as a bool,
 * with the file written by the last steps.
 */
#include "testbench/ShellFiles.h"

#include <shlobj.h>
#include <shobjidl.h>
#include <wincodec.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/win/Handles.h"
#include "testbench/Files.h"

bool MakeShortcut(const std::wstring& lnk, const std::wstring& target, const std::wstring& args, WORD hotKey) {
  // Declared before the interface pointers so that it is destroyed after them: they must be
  // released while COM is still initialised.
  TComScope com;
  TComPtr<IShellLinkW> link;
  TComPtr<IPersistFile> file;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())) ||
      FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())))
    return false;
  link->SetPath(target.c_str());
  // Cuts at the last backslash: C:\a\b.exe gives C:\a. A target without one is passed whole.
  link->SetWorkingDirectory(target.substr(0, target.find_last_of(L'\\')).c_str());
  link->SetArguments(args.c_str());
  if (hotKey) link->SetHotkey(hotKey);
  return SUCCEEDED(file->Save(lnk.c_str(), TRUE));
}

bool MakeJpeg(const std::wstring& path, UINT width, UINT height, COLORREF colour) {
  TComScope com;
  TComPtr<IWICImagingFactory> f;
  TComPtr<IWICStream> stream;
  TComPtr<IWICBitmapEncoder> encoder;
  TComPtr<IWICBitmapFrameEncode> frame;
  TComPtr<IPropertyBag2> options;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  // Rows are padded to four bytes: a width of 10 gives 30 bytes of pixels and a stride of 32.
  const UINT stride = (width * 3 + 3) & ~3u;
  std::vector<BYTE> rows(std::size_t(stride) * height);
  for (UINT y = 0; y < height; ++y)
    for (UINT x = 0; x < width; ++x) {
      BYTE* p = &rows[std::size_t(y) * stride + x * 3];
      // The 24bppBGR format stores blue first.
      p[0] = GetBValue(colour), p[1] = GetGValue(colour), p[2] = GetRValue(colour);
    }
  // The && chain stops at the first failure and keeps the order the encoder needs: size and format
  // before the pixels, and the frame committed before the encoder.
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    f.put_void())) &&
         SUCCEEDED(f->CreateStream(stream.put())) &&
         SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(f->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.put())) &&
         SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(frame.put(), options.put())) &&
         SUCCEEDED(frame->Initialize(options.get())) && SUCCEEDED(frame->SetSize(width, height)) &&
         SUCCEEDED(frame->SetPixelFormat(&format)) &&
         SUCCEEDED(frame->WritePixels(height, stride, UINT(rows.size()), rows.data())) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

std::pair<int, int> BitmapFileSize(const std::wstring& path) {
  auto bytes = ReadBytes(path);
  // 26 bytes reach just to the end of the height field, which starts at offset 22.
  if (!bytes || bytes->size() < 26 || bytes->compare(0, 2, "BM") != 0) return {0, 0};
  auto i32 = [&](std::size_t at) {
    std::int32_t v;
    memcpy(&v, bytes->data() + at, sizeof v);
    return v;
  };
  // A top-down bitmap stores its height as a negative number, hence the absolute value.
  return {i32(18), std::abs(i32(22))};
}
