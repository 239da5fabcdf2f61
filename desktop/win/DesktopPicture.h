#pragma once
// The desktop's wallpaper as the settings dialog changes it.
#include <memory>

#include "settings/win/WallpaperWin.h"

class TfrmDesktop;

// The picture of desktop's wallpaper image: what is set shows on the
// desktop at once. The form must outlive the adapter.
std::unique_ptr<IDesktopPicture> MakeDesktopPicture(TfrmDesktop& desktop);
