/*
 * Starts from the fallback and replaces each colour separately, so a look with only Text keeps the
 * fallback's Active.
 */
#include "taskbar/TaskTextColors.h"

TTaskTextColors TaskTextColorsOf(const TSkinData& skin, const TTaskTextColors& fallback) {
  TTaskTextColors c = fallback;
  if (!skin.HasLook("resizebutton")) return c;
  const TSkinLook& look = skin.Look("resizebutton");
  if (look.HasText) c.Normal = look.Text;
  if (look.HasTextDown) c.Active = look.TextDown;
  return c;
}
