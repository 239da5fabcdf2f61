/*
 * Searches captions for a typed prefix, row by row through CellText; FindItem forwards here unless
 * a model overrides it. An empty text matches the row where the search starts.
 */
#include "ui/ListModel.h"

namespace {

wchar_t UpperAscii(wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c; }

} // namespace

bool StartsWithAsciiCaseBlind(const std::wstring& text, const std::wstring& prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (UpperAscii(text[i]) != UpperAscii(prefix[i])) return false;
  return true;
}

int FindRowByPrefix(IListModel& model, const std::wstring& text, int start, bool wrap) {
  const int count = model.RowCount();
  if (count <= 0) return -1;
  if (start < 0 || start >= count) start = 0;
  int i = start;
  do {
    if (StartsWithAsciiCaseBlind(model.CellText(i, 0), text)) return i;
    // With 5 rows and start 3, wrapping tests rows 3, 4, 0, 1, 2; without wrap the search gives up
    // after row 4.
    if (++i == count) {
      if (!wrap) return -1;
      i = 0;
    }
  } while (i != start);
  return -1;
}

int IListModel::FindItem(const std::wstring& text, int start, bool wrap) {
  return FindRowByPrefix(*this, text, start, wrap);
}
