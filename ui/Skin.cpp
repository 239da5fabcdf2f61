/*
 * Parses skin text into named looks and answers lookups by name. LoadFromText splits the text into
 * sections and key=value lines and hands those of a look to SetLookValue, which reads colours
 * through ParseSkinColor; a value that cannot be read leaves the field as it was. Results gather
 * in locals and reach the members only once a [Skin] section has been seen, so a load that throws
 * ESkinError changes nothing. Section names are stored in lower case, and Look compares exactly,
 * so callers must pass lower-case names.
 */
#include "ui/Skin.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Trim(std::string_view s) {
  // The casts matter: a negative char passed to isspace is undefined behaviour.
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

bool ParseNumber(const std::string& s, int& out) {
  // Three characters at most keep v below 1000 before the range check; a sign fails the digit
  // test.
  if (s.empty() || s.size() > 3) return false;
  int v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
  }
  if (v > 255) return false;
  out = v;
  return true;
}

// A list of colours separated by "|" (gradient stops); empty when any is bad.
std::vector<TColor> ParseColorList(const std::string& text) {
  std::vector<TColor> out;
  size_t start = 0;
  // Colours after the sixteenth are ignored unread. start may equal the size: after a trailing "|"
  // the empty last piece fails to parse, which rejects the whole list.
  while (start <= text.size() && out.size() < 16) {
    size_t bar = text.find('|', start);
    TColor c;
    if (!ParseSkinColor(Trim(std::string_view(text).substr(start, bar == std::string::npos ? std::string::npos : bar - start)), c))
      return {};
    out.push_back(c);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

void SetLookValue(TSkinLook& look, const std::string& key, const std::string& value) {
  auto colors = [&](std::vector<TColor>& dst) {
    auto list = ParseColorList(value);
    if (!list.empty()) dst = std::move(list);
  };
  auto color = [&](TColor& dst, bool* flag = nullptr) {
    TColor c;
    // The flag is raised only together with a colour that parsed.
    if (ParseSkinColor(value, c)) { dst = c; if (flag) *flag = true; }
  };
  if (key == "face") colors(look.Face);
  else if (key == "facehot") colors(look.FaceHot);
  else if (key == "facedown") colors(look.FaceDown);
  else if (key == "text") color(look.Text, &look.HasText);
  else if (key == "texthot") color(look.TextHot, &look.HasTextHot);
  else if (key == "textdown") color(look.TextDown, &look.HasTextDown);
  else if (key == "light") color(look.Light);
  else if (key == "shadow") color(look.Shadow);
  else if (key == "line") color(look.Line);
  else if (key == "border") {
    std::string v = Lower(value);
    if (v == "none") look.Border = TSkinBorder::None;
    else if (v == "flat") look.Border = TSkinBorder::Flat;
    else if (v == "raised") look.Border = TSkinBorder::Raised;
    else if (v == "lowered") look.Border = TSkinBorder::Lowered;
    else if (v == "frame") look.Border = TSkinBorder::Frame;
  }
}

} // namespace

bool ParseSkinColor(const std::string& text, TColor& out) {
  std::string t = Trim(text);
  if (t.size() == 7 && t[0] == '#') {
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
      char c = char(std::tolower(static_cast<unsigned char>(t[i])));
      int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + unsigned(d);
    }
    out = RGBColor(int(v >> 16), int(v >> 8), int(v));
    return true;
  }
  int rgb[3];
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    size_t comma = t.find(',', start);
    // The first two parts must end at a comma and the third must not, so "1,2" and "1,2,3,4" both
    // fail.
    if ((i < 2) != (comma != std::string::npos)) return false;
    if (!ParseNumber(Trim(std::string_view(t).substr(start, comma == std::string::npos ? std::string::npos : comma - start)), rgb[i]))
      return false;
    start = comma + 1;
  }
  out = RGBColor(rgb[0], rgb[1], rgb[2]);
  return true;
}

void TSkinData::LoadFromText(const std::string& text) {
  std::string name, font = "Arial";
  std::map<std::string, TSkinLook> looks;
  bool sawSkin = false;
  TSkinLook* current = nullptr;
  bool inSkin = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without a newline runs to the end of the text; pos then lands beyond it and the
    // loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = Trim(std::string_view(text).substr(pos, end - pos));
    pos = end + 1;
    // Only a leading "#" makes a comment, so a value as in face=#102030 is kept.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      // A header without "]" ends the section before it, so the keys that follow are dropped
      // rather than credited to that section.
      if (close == std::string::npos) { current = nullptr; inSkin = false; continue; }
      std::string section = Lower(Trim(std::string_view(line).substr(1, close - 1)));
      inSkin = section == "skin";
      sawSkin = sawSkin || inSkin;
      // A repeated section finds its existing entry and adds to it, later values winning.
      current = inSkin || section.empty() ? nullptr : &looks[section];
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Lower(Trim(std::string_view(line).substr(0, eq)));
    std::string value = Trim(std::string_view(line).substr(eq + 1));
    if (inSkin) {
      // An empty font name, or one of 32 characters or more, keeps the previous choice, at first
      // Arial.
      if (key == "name") name = value;
      else if (key == "font" && !value.empty() && value.size() < 32) font = value;
    } else if (current) {
      SetLookValue(*current, key, value);
    }
  }
  if (!sawSkin) throw ESkinError("not a skin file: no [Skin] section");
  name_ = std::move(name);
  font_ = std::move(font);
  looks_ = std::move(looks);
  // Moves only after a successful load, so a changed number means the looks were replaced.
  ++generation_;
}

// Falls back to "panel", then to default_. The reference may point into looks_, so do not hold it
// across another load.
const TSkinLook& TSkinData::Look(const std::string& name) const {
  auto it = looks_.find(name);
  if (it != looks_.end()) return it->second;
  it = looks_.find("panel");
  return it != looks_.end() ? it->second : default_;
}
