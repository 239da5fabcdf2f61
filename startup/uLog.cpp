#include "startup/uLog.h"

#include <stdexcept>
#include <vector>

namespace {

// The lines of a text as a list editor sees them: CR LF, LF or a lone CR
// end a line, and a line end at the very end starts no further line.
std::vector<std::wstring> SplitLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + ((text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ? 2 : 1);
  }
  return lines;
}

std::wstring JoinLines(const std::vector<std::wstring>& lines) {
  std::wstring out;
  for (const std::wstring& l : lines) {
    out += l;
    out += L"\r\n";
  }
  return out;
}

// System messages end with a line break and some texts span lines; an event
// stays on its own time-stamped line.
std::wstring OneLine(const std::wstring& text) {
  std::size_t end = text.find_last_not_of(L"\r\n");
  std::wstring s = end == std::wstring::npos ? std::wstring() : text.substr(0, end + 1);
  std::wstring out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'\r' || s[i] == L'\n') {
      if (s[i] == L'\r' && i + 1 < s.size() && s[i + 1] == L'\n') ++i;
      out += L' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

std::wstring ReadWhole(const std::wstring& fileName, IFileStore& files, ICodePage& codePage) {
  std::optional<std::string> bytes = files.Read(fileName);
  if (!bytes) throw EFileError(L"Cannot open file \"" + fileName + L"\". The file does not exist.");
  return codePage.FromAnsi(*bytes);
}

} // namespace

TLog::TLog(std::wstring fileName, IFileStore& files, ICodePage& codePage, IClock& clock, bool debugSwitch)
    : fileName_(std::move(fileName)), files_(files), codePage_(codePage), clock_(clock), debug_(debugSwitch) {
  WriteText(L"   *** Velmora Shell Replacement log - " + clock_.ShortDate(clock_.Now()) + L" ***\r\n\r\n");
}

std::wstring TLog::ReadText() { return ReadWhole(fileName_, files_, codePage_); }

void TLog::WriteText(const std::wstring& text) { files_.Write(fileName_, codePage_.ToAnsi(text)); }

std::wstring TLog::Stamped(const std::wstring& text) { return clock_.LongTime(clock_.Now()) + L" " + OneLine(text); }

void TLog::Add(const std::wstring& text) {
  std::vector<std::wstring> lines = SplitLines(ReadText());
  lines.push_back(Stamped(text));
  WriteText(JoinLines(lines));
}

void TLog::AddDebug(const std::wstring& text) {
  if (debug_) Add(text);
}

void TLog::AddOnce(const std::wstring& text) {
  std::wstring whole = ReadText();
  // Searched as it would be written, so a text with a line break is found too.
  if (whole.find(OneLine(text)) != std::wstring::npos) return;
  std::vector<std::wstring> lines = SplitLines(whole);
  lines.push_back(Stamped(text));
  WriteText(JoinLines(lines));
}

void TLog::AppendToLast(const std::wstring& text) {
  std::vector<std::wstring> lines = SplitLines(ReadText());
  if (lines.empty()) throw std::logic_error("TLog.AppendToLast: the log has no line");
  lines.back() += L"... " + OneLine(text);
  WriteText(JoinLines(lines));
}

bool TLog::Contains(const std::wstring& text, const std::wstring& fileName, IFileStore& files, ICodePage& codePage) {
  return ReadWhole(fileName, files, codePage).find(text) != std::wstring::npos;
}
