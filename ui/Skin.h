#pragma once
// Skins: named looks ("panel", "button", "resizetoolpanel", ...) read from a
// ".skn" text file and drawn by the skin painter. The format is documented in
// docs/SKIN-FORMAT.md.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Color.h"


enum class TSkinBorder { None, Flat, Raised, Lowered, Frame };

struct TSkinLook {
  std::vector<TColor> Face{RGBColor(212, 208, 200)}; // top to bottom gradient stops
  std::vector<TColor> FaceHot;                       // under the mouse; empty = Face
  std::vector<TColor> FaceDown;                      // pressed or checked; empty = Face
  TColor Text = 0;
  TColor TextHot = 0;
  TColor TextDown = 0;
  TColor Light = RGBColor(255, 255, 255);
  TColor Shadow = RGBColor(128, 128, 128);
  TColor Line = RGBColor(64, 64, 64); // flat and frame borders
  TSkinBorder Border = TSkinBorder::None;
  bool HasText = false, HasTextHot = false, HasTextDown = false;
};

class ESkinError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TSkinData {
public:
  // Parses a skin file's bytes; throws ESkinError when it is not a skin file.
  // Values that cannot be read keep the look's default.
  void LoadFromText(const std::string& text);

  const std::string& Name() const { return name_; }
  const std::string& FontName() const { return font_; }
  bool HasLook(const std::string& name) const { return looks_.count(name) != 0; }
  // The named look, the "panel" look when there is none of that name, or a
  // plain default.
  const TSkinLook& Look(const std::string& name) const;
  // Number of successful loads; controls compare it to know when to repaint.
  unsigned Generation() const { return generation_; }

private:
  std::string name_;
  std::string font_ = "Arial";
  std::map<std::string, TSkinLook> looks_;
  TSkinLook default_;
  unsigned generation_ = 0;
};

// "#RRGGBB" or "r,g,b"; false when the text is neither.
bool ParseSkinColor(const std::string& text, TColor& out);
