#pragma once
// The desktop: a borderless window as large as the screen, beneath all
// others, with the wallpaper, a month calendar and a tile for every entry of
// the desktop folders.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/DesktopLinks.h"
#include "desktop/RestackPass.h"
#include "desktop/win/FolderWatch.h"
#include "desktop/win/Wallpaper.h"
#include "startup/OsServices.h"
#include "ui/win/Form.h"
#include "ui/win/Menus.h"

class TLink;

// The wallpaper image: its picture stretched over the whole image.
class TDesktopImage : public TControl {
public:
  TDesktopImage(std::wstring name, TForm* owner) : TControl(std::move(name), TComponentKind::Other, owner, owner) {}

  // The picture; one painted from its file is read into memory here (and
  // kept there) for whoever asks for it.
  HBITMAP Picture();
  // Takes the picture (none: the form's colour shows).
  void SetPicture(TBitmap picture);
  // Paints from the file, which holds the picture at the image's size.
  void SetPictureFile(std::unique_ptr<TWallpaperFile> file);
  // Paints the part of the image that lies under area (image coordinates)
  // into dc, whose origin stands for area's top left.
  void PaintPart(HDC dc, const TRect& area) const;

  // A tile dragged over the image at (x, y) in image coordinates.
  std::function<void(TLink& tile, int x, int y)> OnDragOver;

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
  const wchar_t* WindowClassName() const override { return L"TImage"; }

private:
  // From the file to memory, when it does not fit the image any more or
  // someone wants the picture itself.
  void ReadFileIntoMemory() const;

  mutable TBitmap picture_;
  mutable std::unique_ptr<TWallpaperFile> file_;
  SIZE size_{};
};

// One shortcut tile: the entry's icon and its caption over the wallpaper.
class TLink : public TControl {
public:
  // A part of the tile: its bounds in tile coordinates.
  struct TLinkIcon {
    TRect Bounds;
    TIcon Picture;
  };
  struct TLinkLabel {
    TRect Bounds;
    bool Transparent = true; // opaque: the tile is selected
    TColor FontColor = kTileText;
  };

  explicit TLink(TForm* owner);
  ~TLink() override {
    if (pressedLink == this) pressedLink = nullptr;
  }

  TLinkIcon Icon;
  TLinkLabel ApplLable;
  int DragOffsetX = 0, DragOffsetY = 0;
  bool LittleIcon = true;
  std::uint8_t SourceFolder = 0;
  std::wstring LinkFile;
  std::wstring WorkingDir;
  int ShowCommand = SW_SHOWNORMAL;

  void SetLittleIcon(bool little);
  bool Selected() const { return !ApplLable.Transparent; }
  void SetSelected(bool on);

  std::function<void(TLink&, TMouseButton, TPoint)> OnLinkMouseDown;
  std::function<void(TLink&)> OnLinkDblClick;
  // A drag ended over target (null: no window of ours) at (x, y) in its
  // client coordinates.
  std::function<void(TLink&, HWND target, int x, int y)> OnLinkEndDrag;
  // The drag moved over the screen point p.
  std::function<void(TLink&, TPoint p)> OnLinkDragMove;

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  // The tile whose left button is down, if any.
  static TLink* Pressed() { return pressedLink; }
  // The mouse moved to, or the button went up at, a screen point.
  void MouseMoved(POINT at);
  void ButtonUp(POINT at);

protected:
  const wchar_t* WindowClassName() const override { return L"TLink"; }
  void Paint(HDC dc, const TRect& client) override;

private:
  void MouseDown(TMouseButton button, POINT p);
  void EndDrag(bool dropped);
  bool pressed_ = false, dragging_ = false;
  POINT pressedAt_{}; // screen
  POINT dropAt_{};    // screen
  static TLink* pressedLink;
};

class TfrmDesktop : public TForm, private ITileSink {
public:
  TfrmDesktop();
  ~TfrmDesktop() override;

  TDesktopImage imgDesktop{L"imgDesktop", this};
  TControl pbCalendar{L"pbCalendar", TComponentKind::Other, this, this};
  TPopupMenu pmDesktop{L"pmDesktop", this};

  // Rebuilds every tile from the three folders; positions are saved first.
  void ReadLinks();
  // Stores the position of every tile.
  void SaveLinks();

  const std::vector<std::unique_ptr<TLink>>& Links() const { return links_; }
  const TTilePlacer& Placer() const { return placer_; }

protected:
  void FormCreate() override;
  bool FormCloseQuery() override;
  void FormDestroy() override;
  void Resized() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
  void AddTile(const TDesktopItem& item) override;
  void LoadWallpaper();
  void pbCalendarPaint(HDC dc);
  void imgDesktopDragOver(TLink& tile, int x, int y);
  void pmDesktopPopup();
  void CreateLinkClick();
  void DeleteLinkClick();
  void LinkMouseDown(TLink& tile, TMouseButton button, TPoint p);
  void LinkDblClick(TLink& tile);
  void LinkEndDrag(TLink& tile, HWND target, int x, int y);
  TLink* SelectedLink() const;
  // ReadLinks now, or as soon as no tile's handler or menu needs its tile.
  void RequestReadLinks();
  void KeepBeneath();
  void PutImageBeneath();
  // One step of the restack pass: the next window raised, or asked first
  // whether its program answers.
  void RestackStep();
  void AskRestackAnswer();
  void RestackAnswered(HWND w, ULONG_PTR turn);
  void RestackTimedOut();
  static void CALLBACK RestackAnswer(HWND w, UINT msg, ULONG_PTR turn, LRESULT result);

  std::vector<std::unique_ptr<TLink>> links_;
  TTilePlacer placer_;
  std::unique_ptr<TFolderWatch> userWatch_, commonWatch_;
  std::optional<TDateTime> calendarDate_; // "/debug": a fixed date for the calendar
  // Where the platform ignores the bottom of the z-order: the pass that puts
  // the windows above the desktop back on screen, one window at a time.
  std::optional<TRestackPass> restack_;
  // The window of another thread whose answer the pass waits for; first to
  // a question, then to its raise.
  HWND restackWaiting_ = nullptr;
  bool restackRaising_ = false;
  // Tells the answer waited for from late ones.
  ULONG_PTR restackTurn_ = 0;
};

extern TfrmDesktop* frmDesktop;
