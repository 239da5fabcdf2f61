#pragma once
// The wallpaper the settings dialog chooses: a picture file read by its
// kind and stretched to the screen, the picture written back as a bitmap
// file, and the desktop's picture that both go to.
#include <windows.h>

#include <memory>
#include <string>

#include "base/win/Handles.h"
#include "settings/SettingsData.h"

// The picture in path read as kind (a file that is not of that kind does
// not load) and stretched to width x height; none when it cannot be read or
// kind is None.
TBitmap LoadStretchedPicture(const std::wstring& path, TWallpaperKind kind, int width, int height);

// Writes the picture as a 24-bit bitmap file. The file appears whole or not
// at all (written beside it and renamed); false when it could not be.
bool SaveBitmapFile(HBITMAP picture, const std::wstring& path);

// The desktop window's picture as the settings dialog sees it.
class IDesktopPicture {
public:
  virtual ~IDesktopPicture() = default;
  // The current picture; null when the desktop shows its plain colour.
  virtual HBITMAP Picture() = 0;
  virtual void SetPicture(TBitmap picture) = 0;
  // The desktop and what stands on it paint again.
  virtual void Repaint() = 0;
};

// Until a desktop window offers its picture: the saved wallpaper file
// ("wallpaper.bmp", else "wallpaper.jpg" in folder), read when first asked
// for, and what was chosen since.
std::unique_ptr<IDesktopPicture> MakeSavedWallpaper(const std::wstring& folder);
