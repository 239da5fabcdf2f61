/*
 * Queries and drives a list view owned by another process through its window messages. The
 * constructor opens the owning process and allocates one block there; Text, Select and the
 * rectangle methods write a request into that block and send the message with the block's remote
 * address, and those that expect data copy it back. Count, Selected, TopIndex and ColumnWidth pass
 * plain numbers and need no block. Successive calls reuse the same block, so one object must not
 * be used by two threads at once.
 */
#include "testbench/RemoteListView.h"

#include "testbench/WindowQuery.h"

namespace {

// The offset must stay larger than LVITEMW, or the record and the text would overlap. The whole
// block is 512 + 1024 * 2 = 2560 bytes.
constexpr size_t kTextOffset = 512; // the text buffer follows the item record
constexpr size_t kTextChars = 1024;
constexpr size_t kBlock = kTextOffset + kTextChars * sizeof(wchar_t);

// No answer within five seconds becomes -1. Count passes that on, so Rows and Captions then loop
// zero times and return empty lists.
LRESULT Ask(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return SendWithTimeout(w, msg, wp, lp, 5000).value_or(-1); }

} // namespace

TRemoteListView::TRemoteListView(HWND list) : list_(list) {
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  process_.reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                             FALSE, pid));
  if (process_) memory_ = VirtualAllocEx(process_.get(), nullptr, kBlock, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

TRemoteListView::~TRemoteListView() {
  // MEM_RELEASE demands a size of 0. The process handle is still open here, since members are
  // destroyed after this body.
  if (memory_) VirtualFreeEx(process_.get(), memory_, 0, MEM_RELEASE);
}

bool TRemoteListView::Write(const void* data, size_t size, size_t offset) const {
  SIZE_T done = 0;
  return WriteProcessMemory(process_.get(), static_cast<char*>(memory_) + offset, data, size, &done) && done == size;
}

bool TRemoteListView::Read(void* data, size_t size, size_t offset) const {
  SIZE_T done = 0;
  return ReadProcessMemory(process_.get(), static_cast<char*>(memory_) + offset, data, size, &done) && done == size;
}

int TRemoteListView::Count() const { return int(Ask(list_, LVM_GETITEMCOUNT, 0, 0)); }

std::wstring TRemoteListView::Text(int row, int column) const {
  if (!memory_) return {};
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = reinterpret_cast<LPWSTR>(static_cast<char*>(memory_) + kTextOffset);
  item.cchTextMax = int(kTextChars);
  const wchar_t none = 0;
  // The terminator goes in first so that an unanswered request reads back as empty text, not as
  // the previous cell's.
  if (!Write(&item, sizeof(item)) || !Write(&none, sizeof(none), kTextOffset)) return {};
  Ask(list_, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(memory_));
  std::wstring text(kTextChars, L'\0');
  if (!Read(text.data(), kTextChars * sizeof(wchar_t), kTextOffset)) return {};
  text.resize(wcsnlen(text.c_str(), kTextChars));
  return text;
}

std::vector<std::vector<std::wstring>> TRemoteListView::Rows(int columns) const {
  std::vector<std::vector<std::wstring>> rows;
  const int n = Count();
  for (int r = 0; r < n; ++r) {
    std::vector<std::wstring> row;
    for (int c = 0; c < columns; ++c) row.push_back(Text(r, c));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::wstring> TRemoteListView::Captions() const {
  std::vector<std::wstring> out;
  const int n = Count();
  for (int r = 0; r < n; ++r) out.push_back(Text(r, 0));
  return out;
}

int TRemoteListView::Selected() const { return int(Ask(list_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); }
bool TRemoteListView::Select(int row) const {
  if (!memory_) return false;
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // The control changes just the bits named in stateMask; setting both fields alike turns
  // selection and focus on and leaves other states alone.
  item.state = item.stateMask;
  if (!Write(&item, sizeof(item))) return false;
  if (!Ask(list_, LVM_SETITEMSTATE, WPARAM(row), LPARAM(memory_))) return false;
  Ask(list_, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
  return true;
}

int TRemoteListView::TopIndex() const { return int(Ask(list_, LVM_GETTOPINDEX, 0, 0)); }
int TRemoteListView::ColumnWidth(int column) const { return int(Ask(list_, LVM_GETCOLUMNWIDTH, WPARAM(column), 0)); }

RECT TRemoteListView::ItemRect(int row, int part) const {
  RECT r{};
  // LVM_GETITEMRECT takes the wanted part in left and then overwrites the rectangle, so the block
  // serves as both input and output.
  r.left = part;
  if (!memory_ || !Write(&r, sizeof(r))) return {};
  Ask(list_, LVM_GETITEMRECT, WPARAM(row), LPARAM(memory_));
  Read(&r, sizeof(r));
  return r;
}

RECT TRemoteListView::ItemScreenRect(int row, int part) const {
  RECT r = ItemRect(row, part);
  MapWindowPoints(list_, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

RECT TRemoteListView::HeaderItemScreenRect(int column) const {
  HWND header = reinterpret_cast<HWND>(Ask(list_, LVM_GETHEADER, 0, 0));
  RECT r{};
  if (!header || !memory_ || !Write(&r, sizeof(r))) return {};
  Ask(header, HDM_GETITEMRECT, WPARAM(column), LPARAM(memory_));
  Read(&r, sizeof(r));
  // The rectangle came in the header's own client coordinates, so the mapping starts from the
  // header, not from the list.
  MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

HWND FindChildOfClass(HWND parent, const std::wstring& className) {
  struct TSearch {
    const std::wstring* Class;
    HWND Found = nullptr;
  } search{&className};
  // The callback captures nothing, so the search record travels through LPARAM; returning FALSE
  // ends the walk at the first match.
  EnumChildWindows(parent, [](HWND w, LPARAM lp) -> BOOL {
    auto* s = reinterpret_cast<TSearch*>(lp);
    if (ClassOf(w) == *s->Class) { s->Found = w; return FALSE; }
    return TRUE;
  }, LPARAM(&search));
  return search.Found;
}
