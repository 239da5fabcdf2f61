/*
 * Maps a handle kind to its plural label; the table must follow THandleKind's order, and values
 * out of range give "?".
 */
#include "base/win/Handles.h"

const wchar_t* THandleCounter::Name(THandleKind k) {
  static const wchar_t* const names[] = {L"windows", L"dcs", L"fonts", L"bitmaps", L"brushes", L"pens",
                                         L"regions", L"icons", L"imagelists", L"menus", L"keys",
                                         L"kernel", L"modules"};
  int i = int(k);
  return i >= 0 && i < int(THandleKind::Count) ? names[i] : L"?";
}
