#include "tray/TrayIcons.h"

#include <exception>

#include "startup/OsServices.h"

namespace {

// Runs one step; an error becomes a log line under the operation's name and
// the operation goes on, as every tray operation does.
template <typename F>
bool Guarded(TTrayOutcome& outcome, F&& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    outcome.LogLines.push_back(outcome.Operation + ExceptionMessage(e));
  } catch (...) {
    outcome.LogLines.push_back(std::wstring(outcome.Operation) + L"Unknown error");
  }
  return false;
}

constexpr std::uint32_t kMouseMove = 0x0200;
constexpr std::uint32_t kButtonDown[] = {0x0201, 0x0204, 0x0207}; // left, right, middle
constexpr std::uint32_t kButtonUp[] = {0x0202, 0x0205, 0x0208};
constexpr std::uint32_t kLeftDoubleClick = 0x0203;

} // namespace

std::optional<TTrayOutcome> TTrayIconTable::HandleCopyData(std::uint64_t dwData, const void* data,
                                                           std::size_t cbData) {
  const std::optional<TTrayRecord> record = ParseTrayMessage(dwData, data, cbData);
  if (!record) return std::nullopt;
  switch (record->Command) {
    case TTrayCommand::Add: return NewTrayIcon(*record);
    case TTrayCommand::Modify: return ModifyTrayIcon(*record);
    case TTrayCommand::Delete: return DeleteTrayIcon(*record);
  }
  return std::nullopt;
}

int TTrayIconTable::FindIcon(const TTrayRecord& record) const {
  for (std::size_t i = 0; i < trayInfo_.size(); ++i)
    if (trayInfo_[i].OwnerWnd == record.OwnerWnd && trayInfo_[i].IconID == record.IconID) return int(i);
  return -1;
}

TTrayOutcome TTrayIconTable::NewTrayIcon(const TTrayRecord& record) {
  TTrayOutcome out;
  out.Operation = L"NewTrayIcon: ";
  if (record.OwnerWnd == 0xFFFFFFFF || FindIcon(record) >= 0 || !panel_.IsWindow(record.OwnerWnd)) return out;
  const int i = int(trayInfo_.size());
  // Without its image an entry could be neither shown nor clicked: then the
  // icon is not there, and the sender hears so.
  if (!Guarded(out, [&] { panel_.AddImage(i); })) return out;
  trayInfo_.push_back({record.OwnerWnd, record.IconID, record.CallbackMessage});
  Guarded(out, [&] {
    panel_.SetImageIcon(i, record);
    panel_.SetImageHint(i, record.Tip);
  });
  out.Answer = true;
  out.CountChanged = true;
  return out;
}

TTrayOutcome TTrayIconTable::ModifyTrayIcon(const TTrayRecord& record) {
  const int i = FindIcon(record);
  if (i < 0) return NewTrayIcon(record);
  TTrayOutcome out;
  out.Operation = L"ModifyTrayIcon: ";
  out.Answer = true;
  Guarded(out, [&] {
    if (record.Flags & kTrayFlagIcon) panel_.SetImageIcon(i, record);
    if (record.Flags & kTrayFlagTip) panel_.SetImageHint(i, record.Tip);
    if (record.Flags & kTrayFlagMessage) trayInfo_[i].CallbackMessage = record.CallbackMessage;
  });
  return out;
}

TTrayOutcome TTrayIconTable::DeleteTrayIcon(const TTrayRecord& record) {
  TTrayOutcome out;
  out.Operation = L"DeleteTrayIcon: ";
  const int i = FindIcon(record);
  if (i < 0) return out;
  // Images stay in their slots; the contents of later entries move down one,
  // so positions and tags keep matching the indices.
  trayInfo_.erase(trayInfo_.begin() + i);
  Guarded(out, [&] {
    for (int k = i; k < int(trayInfo_.size()); ++k) panel_.MoveImageContent(k + 1, k);
  });
  Guarded(out, [&] { panel_.RemoveLastImage(); });
  out.Answer = true;
  out.CountChanged = true;
  return out;
}

std::optional<TTrayCallback> TTrayIconTable::MouseCallback(int index, TTrayMouseEvent event,
                                                           TTrayMouseButton button) const {
  if (index < 0 || index >= int(trayInfo_.size())) return std::nullopt;
  const TTrayIconInfo& entry = trayInfo_[std::size_t(index)];
  TTrayCallback c{entry.OwnerWnd, entry.CallbackMessage, entry.IconID, 0, false};
  const int b = int(button);
  switch (event) {
    case TTrayMouseEvent::Down: c.LParam = kButtonDown[b]; c.BringForward = true; break;
    case TTrayMouseEvent::Up: c.LParam = kButtonUp[b]; break;
    case TTrayMouseEvent::Move: c.LParam = kMouseMove; break;
    case TTrayMouseEvent::DblClick:
      if (button != TTrayMouseButton::Left) return std::nullopt;
      c.LParam = kLeftDoubleClick;
      break;
  }
  return c;
}
