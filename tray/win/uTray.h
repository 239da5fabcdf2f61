#pragma once
// The tray host: the hidden "Shell_TrayWnd" window that Shell_NotifyIcon
// talks to, the icon images on the taskbar's tray panel, and the forwarding
// of mouse input on them to the icons' owners. The rules of the icon table
// live in tray/TrayIcons.h; this unit shows the table and talks to Windows.
#include <windows.h>
#include <docobj.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tray/TrayIcons.h"
#include "tray/TrayPixels.h"
#include "ui/win/Control.h"

// One icon on the tray panel: its picture over the panel's own face. Its hint
// shows through the form's tooltip (the panel shows hints); the window text
// is the hint too, so that other programs can read it.
class TTrayImage : public TControl {
public:
  explicit TTrayImage(TControl* parent);

  // Takes the picture (an empty one clears the image).
  void SetPicture(TBitmap picture);
  TBitmap TakePicture();

  std::function<void(TTrayImage&, TTrayMouseButton)> OnTrayMouseDown, OnTrayMouseUp;
  std::function<void(TTrayImage&)> OnTrayMouseMove, OnTrayDblClick;

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
  const wchar_t* WindowClassName() const override { return L"TTrayImage"; }
  void Paint(HDC dc, const TRect& client) override;

private:
  TBitmap picture_;
};

// What the tray host needs of the taskbar.
struct TTrayHost {
  TControl* SysTray = nullptr; // plSysTray, right-aligned, with a window
  std::function<void()> LayoutTaskButtons;
  std::function<void(const std::wstring&)> Log;
};

class TTray : private ITrayPanel {
public:
  // TTray.Create: registers the tray components, creates the tray window,
  // starts the shell service objects and tells running programs that the
  // taskbar is there. Throws when the tray window cannot be made.
  explicit TTray(TTrayHost host);
  // TTray.Destroy: closes the service objects, frees the images and the window.
  ~TTray() override;
  TTray(const TTray&) = delete;
  TTray& operator=(const TTray&) = delete;

  HWND TrayWnd() const { return trayWnd_.get(); }

  void TrayIconMouseDown(TTrayImage& image, TTrayMouseButton button);
  void TrayIconMouseUp(TTrayImage& image, TTrayMouseButton button);
  void TrayIconMouseMove(TTrayImage& image);
  void TrayIconDblClick(TTrayImage& image);

  // One line to the log; a log that cannot be written loses the line.
  void LogLine(const std::wstring& line);

private:
  friend LRESULT CALLBACK TrayWindowProc(HWND, UINT, WPARAM, LPARAM);

  void RegisterTrayComponents();
  void StartServiceObjects();
  void Forward(TTrayImage& image, TTrayMouseEvent event, TTrayMouseButton button);
  // Carries out what an operation decided: its log lines at once; the images'
  // visibility and window texts, and when an entry came or went the panel's
  // new width and one layout of the task buttons, after the answer
  // (SyncPanel, once for a burst).
  void Apply(const TTrayOutcome& outcome);
  void SyncPanel();
  void SetPanelWidth(int width);

  bool IsWindow(std::uint32_t window) override;
  void AddImage(int index) override;
  void SetImageIcon(int index, const TTrayRecord& record) override;
  void SetImageHint(int index, const std::wstring& hint) override;
  void MoveImageContent(int from, int to) override;
  void RemoveLastImage() override;

  TTrayHost host_;
  TTrayIconTable icons_{*this};
  // One image per slot ever used; the first shown_ show the entries, the
  // rest wait hidden for their slot's next icon.
  std::vector<std::unique_ptr<TTrayImage>> images_;
  std::size_t shown_ = 0;
  bool syncPending_ = false, panelChanged_ = false, countChanged_ = false;
  std::wstring syncOperation_;
  std::vector<TComPtr<IOleCommandTarget>> serviceObjects_;
  TWindowHandle trayWnd_;
};

// The one tray host of the process, used by the window procedure; null
// while there is none.
extern TTray* Tray;
// Creates and frees the one tray host (CreateTray passes TTray.Create's
// exception on).
void CreateTray(TTrayHost host);
void FreeTray();

// The window procedure of the "Shell_TrayWnd" class.
LRESULT CALLBACK TrayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the class if needed (again when another procedure holds the
// name) and creates the hidden tray window; null on failure.
HWND CreateTrayWindow(const wchar_t* className);

// A 16 x 16 premultiplied picture for a DIB section; empty for no pixels.
TBitmap TrayBitmap(const std::optional<TTrayPixels>& pixels);
// An icon handle of any process, drawn on black and on white to recover
// its transparency; nothing when it cannot be drawn.
std::optional<TTrayPixels> IconPixels(HICON icon);
