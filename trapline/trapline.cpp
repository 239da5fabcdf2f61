#define TRAPLINE_BUILD
#include "trapline/trapline.h"

TRAPLINE_API int WINAPI SetShellHook(HWND) { return 0; }
TRAPLINE_API int WINAPI RemoveShellHook() { return 0; }
TRAPLINE_API int WINAPI SetKeyBoardHook() { return 0; }
TRAPLINE_API int WINAPI RemoveKeyBoardHook() { return 0; }
