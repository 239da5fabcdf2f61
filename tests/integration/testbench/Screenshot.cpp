#include "testbench/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "testbench/Env.h"
#include "testbench/Files.h"
#include "base/win/Handles.h"

std::wstring SaveScreenshot(const std::wstring& name) {
  std::wstring dir = ShotsDir();
  if (dir.empty()) dir = L"C:\\vtest\\shots";
  MakeDirs(dir);
  std::wstring path = JoinPath(dir, (name.empty() ? CurrentTestName() : name) + L".bmp");

  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  TWindowDC screen(nullptr);
  TMemDC mem(CreateCompatibleDC(screen.get()));
  TBitmap bmp(CreateCompatibleBitmap(screen.get(), w, h));
  if (!mem || !bmp) return {};
  {
    TSelectGuard sel(mem.get(), bmp.get());
    BitBlt(mem.get(), 0, 0, w, h, screen.get(), 0, 0, SRCCOPY);
  }
  BITMAPINFOHEADER bi{};
  bi.biSize = sizeof(bi);
  bi.biWidth = w;
  bi.biHeight = h; // bottom-up, as BMP files store rows
  bi.biPlanes = 1;
  bi.biBitCount = 24;
  bi.biCompression = BI_RGB;
  DWORD stride = (DWORD(w) * 3 + 3) & ~3u;
  std::vector<char> bits(size_t(stride) * h);
  if (!GetDIBits(mem.get(), bmp.get(), 0, h, bits.data(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS))
    return {};
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof(fh) + sizeof(bi);
  fh.bfSize = DWORD(fh.bfOffBits + bits.size());
  std::string file(reinterpret_cast<const char*>(&fh), sizeof(fh));
  file.append(reinterpret_cast<const char*>(&bi), sizeof(bi));
  file.append(bits.data(), bits.size());
  return WriteBytes(path, file) ? path : std::wstring();
}

COLORREF ScreenPixel(int x, int y) {
  TWindowDC screen(nullptr);
  return GetPixel(screen.get(), x, y);
}

namespace {
// Every integration test gets a picture of the screen at its first failure,
// named after the test, so a failed run can be looked at afterwards.
class TFailureShots : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { taken_ = false; }
  void OnTestPartResult(const ::testing::TestPartResult& r) override {
    if (!r.failed() || taken_) return;
    taken_ = true;
    std::wstring path = SaveScreenshot(CurrentTestName() + L"-failed");
    if (!path.empty()) std::printf("Screenshot: %ls\n", path.c_str());
  }
  bool taken_ = false;
};

const bool g_failureShots = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TFailureShots);
  return true;
}();
} // namespace
