/*
 * Lets code that knows only the picture interface read, replace and redraw the desktop form's
 * wallpaper, by passing each call on to the form's image or window.
 */
#include "desktop/win/DesktopPicture.h"

#include "desktop/win/uDesktop.h"

namespace {

class TDesktopPicture : public IDesktopPicture {
public:
  explicit TDesktopPicture(TfrmDesktop& desktop) : desktop_(desktop) {}
  HBITMAP Picture() override { return desktop_.imgDesktop.Picture(); }
  void SetPicture(TBitmap picture) override { desktop_.imgDesktop.SetPicture(std::move(picture)); }
  // Only marks the areas invalid; the painting itself follows with later paint messages.
  void Repaint() override {
    // The tiles and the calendar paint the wallpaper behind them too.
    if (desktop_.Handle())
      RedrawWindow(desktop_.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }

private:
  TfrmDesktop& desktop_;
};

} // namespace

std::unique_ptr<IDesktopPicture> MakeDesktopPicture(TfrmDesktop& desktop) {
  return std::make_unique<TDesktopPicture>(desktop);
}
