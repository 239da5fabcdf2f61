// Writes the session's caption and selection colours and the arrangement of
// minimised windows to the file named by its argument, as decimal numbers on
// one line. Wine keeps these per process once read, so a test that wants to
// see what another program changed asks a fresh process.
#include <windows.h>
#include <shellapi.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2) return 2;
  std::string line;
  for (int slot : {COLOR_ACTIVECAPTION, COLOR_GRADIENTACTIVECAPTION, COLOR_CAPTIONTEXT, COLOR_HIGHLIGHT,
                   COLOR_HIGHLIGHTTEXT})
    line += std::to_string(GetSysColor(slot)) + " ";
  MINIMIZEDMETRICS mm{};
  mm.cbSize = sizeof mm;
  SystemParametersInfoW(SPI_GETMINIMIZEDMETRICS, sizeof mm, &mm, 0);
  line += std::to_string(mm.iArrange) + "\r\n";
  HANDLE f = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  LocalFree(argv);
  if (f == INVALID_HANDLE_VALUE) return 1;
  DWORD put;
  WriteFile(f, line.data(), DWORD(line.size()), &put, nullptr);
  CloseHandle(f);
  return 0;
}
