// Arbitrary WM_COPYDATA blocks at the tray: parsing, the icon table and the
// icon renderer must never read outside the block, crash or break the
// table's invariants (one image per entry, keys unique).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "tray/TrayIcons.h"
#include "tray/TrayPixels.h"

namespace {

class TCountingPanel : public ITrayPanel {
public:
  int Images = 0;
  bool IsWindow(std::uint32_t w) override { return w % 3 != 0; }
  void AddImage(int index) override {
    if (index != Images) std::abort();
    ++Images;
  }
  void SetImageIcon(int index, const TTrayRecord& r) override {
    if (index < 0 || index >= Images) std::abort();
    if (r.IconBits) (void)RenderIconBits(*r.IconBits);
  }
  void SetImageHint(int index, const std::wstring& hint) override {
    if (index < 0 || index >= Images || hint.size() > kTrayTipUnits) std::abort();
  }
  void MoveImageContent(int from, int to) override {
    if (to < 0 || from != to + 1 || from >= Images) std::abort();
  }
  void RemoveLastImage() override {
    if (--Images < 0) std::abort();
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // First byte: how many blocks follow and which dwData each takes; the rest
  // is cut into blocks by 2-byte lengths.
  TCountingPanel panel;
  TTrayIconTable table(panel);
  std::size_t at = 1;
  const std::uint8_t kinds = data[0];
  for (int n = 0; at < size && n < 8; ++n) {
    std::size_t len = size - at;
    if (len >= 2) {
      std::size_t want = data[at] | data[at + 1] << 8;
      at += 2;
      len = std::min(want, size - at);
    }
    const std::uint64_t kind = (kinds >> (n % 4 * 2)) & 3;
    // An exact copy: any read past cbData hits the sanitizer's redzone.
    std::unique_ptr<std::uint8_t[]> block(len ? new std::uint8_t[len] : nullptr);
    if (len) std::memcpy(block.get(), data + at, len);
    const std::size_t before = table.TrayInfo().size();
    if (auto o = table.HandleCopyData(kind, block.get(), len); o && o->CountChanged != (table.TrayInfo().size() != before))
      std::abort();
    at += len;
    if (panel.Images != int(table.TrayInfo().size())) std::abort();
    std::set<std::pair<std::uint32_t, std::uint32_t>> keys;
    for (const TTrayIconInfo& e : table.TrayInfo())
      if (!keys.insert({e.OwnerWnd, e.IconID}).second) std::abort();
  }
  return 0;
}
