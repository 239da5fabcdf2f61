// Hostile skin files: loading must never crash, a refused file must leave
// the loaded skin exactly as it was, and a file that loads counts once and
// replaces the whole skin (nothing of the skin before survives).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "ui/Skin.h"

namespace {

const char kBefore[] = "[Skin]\nName=Before\nFont=Tahoma\n"
                       "[panel]\nFace=#102030|#405060\nBorder=Frame\nText=1,2,3\n"
                       "[button]\nFaceHot=#0000FF\nTextDown=#00FF00\n"
                       "[only-before]\nLine=9,9,9\n";

bool SameLook(const TSkinLook& a, const TSkinLook& b) {
  return a.Face == b.Face && a.FaceHot == b.FaceHot && a.FaceDown == b.FaceDown && a.Text == b.Text &&
         a.TextHot == b.TextHot && a.TextDown == b.TextDown && a.Light == b.Light && a.Shadow == b.Shadow &&
         a.Line == b.Line && a.Border == b.Border && a.HasTextHot == b.HasTextHot && a.HasTextDown == b.HasTextDown;
}

// The look names a file could have touched: every bracketed name in it
// (lower-cased, as the loader keys them), and those of the skin before.
std::set<std::string> NamesIn(const std::string& text) {
  std::set<std::string> names{"panel", "button", "only-before", "resizebutton", "form"};
  size_t at = 0;
  while ((at = text.find('[', at)) != std::string::npos) {
    size_t close = text.find(']', at);
    if (close == std::string::npos) break;
    size_t b = at + 1, e = close;
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string name;
    for (size_t i = b; i < e; ++i) name += char(std::tolower(static_cast<unsigned char>(text[i])));
    names.insert(name);
    at = close;
  }
  return names;
}

bool SameSkin(const TSkinData& a, const TSkinData& b, const std::set<std::string>& names) {
  if (a.Name() != b.Name() || a.FontName() != b.FontName()) return false;
  for (const std::string& n : names)
    if (a.HasLook(n) != b.HasLook(n) || !SameLook(a.Look(n), b.Look(n))) return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::set<std::string> names = NamesIn(text);

  TSkinData before;
  before.LoadFromText(kBefore);
  TSkinData skin;
  skin.LoadFromText(kBefore);

  bool loaded = true;
  try {
    skin.LoadFromText(text);
  } catch (const ESkinError&) {
    loaded = false;
  }
  if (!loaded) {
    if (skin.Generation() != 1 || !SameSkin(skin, before, names)) std::abort();
    return 0;
  }
  if (skin.Generation() != 2) std::abort();
  // The same file loaded into a fresh skin gives the same skin.
  TSkinData fresh;
  fresh.LoadFromText(text);
  if (fresh.Generation() != 1 || !SameSkin(skin, fresh, names)) std::abort();
  if (skin.FontName().empty() || skin.FontName().size() >= 32) std::abort();
  return 0;
}
