#pragma once
// What a virtual list asks of the model behind it. The list keeps no rows of
// its own: it asks for the texts of the rows it shows, announces the rows it
// is about to show, and asks the model to find a row when the user types.
#include <string>

class IListModel {
public:
  virtual ~IListModel() = default;
  virtual int RowCount() const = 0;
  // The text of one cell; column 0 is the row's caption.
  virtual std::wstring CellText(int row, int column) = 0;
  // The row's image in the list's small images; -1 for none.
  virtual int ImageIndex(int row) { (void)row; return -1; }
  // Rows first..last (inclusive) are about to be shown: fetch what they need.
  virtual void CacheHint(int first, int last) { (void)first; (void)last; }
  // The row a typed text selects, searching from start (wrapping to row 0
  // when wrap is set); -1 when none. By default the first caption that
  // begins with the text, ignoring the case of ASCII letters.
  virtual int FindItem(const std::wstring& text, int start, bool wrap);
};

// The default search of FindItem, for models that refine it.
int FindRowByPrefix(IListModel& model, const std::wstring& text, int start, bool wrap);
// Whether text begins with prefix, ignoring the case of ASCII letters only
// (the comparison the file list's type-ahead uses).
bool StartsWithAsciiCaseBlind(const std::wstring& text, const std::wstring& prefix);
