#pragma once
// The tray's icon table and the rules of add, modify and delete, apart from
// the windows that show the icons. The table keeps, per entry, who owns the
// icon and where its mouse input goes; the panel (ITrayPanel) keeps one image
// per entry, at the slot of the entry's index.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tray/TrayRecord.h"

// Slot geometry on the tray panel.
constexpr int kTrayImageTop = 3;
constexpr int TrayImageLeft(int index) { return index * 20 + 9; }
constexpr int TrayPanelWidth(int count) { return count * 20 + 14; }

// What the table asks of the panel that shows it and of the system. The
// panel's width, the task buttons' layout and the log are the caller's: the
// table says what it decided in a TTrayOutcome.
class ITrayPanel {
public:
  virtual ~ITrayPanel() = default;
  virtual bool IsWindow(std::uint32_t window) = 0;
  // A new, empty image at slot index (placed and tagged with it).
  virtual void AddImage(int index) = 0;
  // The image of slot index shows the record's icon (none: empty).
  virtual void SetImageIcon(int index, const TTrayRecord& record) = 0;
  virtual void SetImageHint(int index, const std::wstring& hint) = 0;
  // Slot to takes over the picture and hint of slot from; from is freed next.
  virtual void MoveImageContent(int from, int to) = 0;
  virtual void RemoveLastImage() = 0;
};

// What one operation decided besides the table's own change.
struct TTrayOutcome {
  bool Answer = false; // what the sender's Shell_NotifyIcon returns
  // An entry came or went: the panel takes TrayPanelWidth(count) and the task
  // buttons are laid out again, once. Never set by a modify of an entry that
  // exists, which changes pictures, hints and callbacks only.
  bool CountChanged = false;
  // The operation's name as its log lines begin ("NewTrayIcon: "), and the
  // errors it met, each already prefixed with it.
  const wchar_t* Operation = L"";
  std::vector<std::wstring> LogLines;
};

struct TTrayIconInfo {
  std::uint32_t OwnerWnd = 0;
  std::uint32_t IconID = 0;
  std::uint32_t CallbackMessage = 0;
};

enum class TTrayMouseEvent { Down, Up, Move, DblClick };
enum class TTrayMouseButton { Left, Right, Middle };

// A callback message to post to an icon's owner.
struct TTrayCallback {
  std::uint32_t OwnerWnd = 0;
  std::uint32_t Message = 0;
  std::uint32_t WParam = 0;  // the icon id
  std::uint32_t LParam = 0;  // the mouse message
  bool BringForward = false; // a button went down: the owner comes forward first
};

class TTrayIconTable {
public:
  explicit TTrayIconTable(ITrayPanel& panel) : panel_(panel) {}

  const std::vector<TTrayIconInfo>& TrayInfo() const { return trayInfo_; }

  // A WM_COPYDATA block: the outcome of a tray command, nothing (the default
  // answer) for whatever else arrives.
  std::optional<TTrayOutcome> HandleCopyData(std::uint64_t dwData, const void* data, std::size_t cbData);

  // Index of the entry keyed (OwnerWnd, IconID) like the record, or -1.
  int FindIcon(const TTrayRecord& record) const;
  TTrayOutcome NewTrayIcon(const TTrayRecord& record);
  TTrayOutcome ModifyTrayIcon(const TTrayRecord& record);
  TTrayOutcome DeleteTrayIcon(const TTrayRecord& record);

  // What mouse input on the image tagged index sends its owner; nothing for a
  // tag that names no entry, or a double click of another button than the left.
  std::optional<TTrayCallback> MouseCallback(int index, TTrayMouseEvent event, TTrayMouseButton button) const;

private:
  ITrayPanel& panel_;
  std::vector<TTrayIconInfo> trayInfo_;
};
