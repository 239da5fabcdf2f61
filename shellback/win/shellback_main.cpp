#include <windows.h>
#include "trapline/trapline.h"

int wmain() {
  RemoveShellHook();
  return 0;
}
