#include <windows.h>
#include "trapline/trapline.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  SetShellHook(nullptr);
  return 0;
}
