/*
 * Registers a program as the shell and launches the start-up programs, reaching the system only
 * through IShellSystem. SetDefaultShell writes to the places the platform family reads. AutorunAll
 * fixes the launch order and hands each source to a helper: registry lists to RunKey, Startup
 * folders to OpenStartupFolder, and the win.ini or policy text through a splitter to RunPieces.
 */
#include "shellintegration/DefaultShell.h"

#include <exception>

#include "startup/OsServices.h"

namespace {

std::wstring Trim(const std::wstring& s) {
  auto b = s.find_first_not_of(L" \t");
  if (b == std::wstring::npos) return {};
  auto e = s.find_last_not_of(L" \t");
  return s.substr(b, e - b + 1);
}

// Runs every text value of a run key; with deleting, the key is created when
// missing and each value goes once it has been launched. Values that hold no
// text are left alone.
void RunKey(IShellSystem& sys, TRegRoot root, const wchar_t* path, bool deleting) {
  std::unique_ptr<IRegKey> key = sys.OpenKey(root, path, deleting);
  if (!key) return;
  // ValueNames returns a list of its own, so deleting values inside the loop does not disturb the
  // walk.
  for (const std::wstring& name : key->ValueNames()) {
    std::optional<std::wstring> command = key->ReadString(name);
    if (!command) continue;
    // An empty text is not launched, yet with deleting it is still removed below.
    if (!command->empty()) sys.RunCommand(*command);
    if (deleting) key->DeleteValue(name);
  }
}

void OpenStartupFolder(IShellSystem& sys, bool allUsers) {
  std::wstring folder = sys.StartupFolder(allUsers);
  if (folder.empty()) return;
  for (const TFolderEntry& e : sys.ListFolder(folder)) {
    // The "." and ".." entries must be skipped, or the Startup folder and its parent would be
    // opened as if they were start-up items.
    if (e.Name == L"." || e.Name == L".." || e.Hidden) continue;
    sys.OpenItem(AppendPathName(folder, e.Name), folder);
  }
}

void RunPieces(IShellSystem& sys, const std::vector<std::wstring>& pieces, IRunLog& log, const wchar_t* routine) {
  for (const std::wstring& piece : pieces) {
    // The try stands inside the loop so that a piece that throws is logged and the following ones
    // still run.
    try {
      sys.RunCommand(piece);
    } catch (const std::exception& e) {
      log.Add(routine + ExceptionMessage(e));
    }
  }
}

void RunForDos(IShellSystem& sys, TRegRoot root, IRunLog& log) {
  std::unique_ptr<IRegKey> key = sys.OpenKey(root, kPoliciesExplorerKey, false);
  if (!key) return;
  std::optional<std::wstring> run = key->ReadString(L"Run");
  if (run) RunPieces(sys, SplitPolicyRun(*run), log, L"RunForDos: ");
}

} // namespace

std::vector<std::wstring> SplitRunList(const std::wstring& text) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(L',', start);
    std::wstring piece = Trim(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
    if (!piece.empty()) pieces.push_back(piece);
    if (comma == std::wstring::npos) break;
    // After a trailing comma start equals the text's length, which substr accepts: "a.exe," gives
    // "a.exe", then an empty piece that is dropped, and the loop ends.
    start = comma + 1;
  }
  return pieces;
}

std::vector<std::wstring> SplitPolicyRun(const std::wstring& text) {
  std::vector<std::wstring> pieces;
  std::wstring piece;
  bool quoted = false;
  for (wchar_t c : text) {
    // The quote only flips the state and is itself kept in the piece: "C:\My App\a.exe" b.exe in
    // that form gives two pieces, the first still quoted. An unclosed quote takes the rest of the
    // text into one piece.
    if (c == L'"') quoted = !quoted;
    if (c == L' ' && !quoted) {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

void SetDefaultShell(TPlatformFamily family, IShellSystem& sys, const std::wstring& command, IRunLog* log) {
  if (log) log->Add(L"Set default shell: " + command);
  if (family == TPlatformFamily::NT) {
    const std::wstring value = QuoteIfBlank(command);
    for (TRegRoot root : {TRegRoot::LocalMachine, TRegRoot::CurrentUser})
      if (std::unique_ptr<IRegKey> key = sys.OpenKey(root, kWinlogonKey, true)) key->WriteString(L"Shell", value);
  } else {
    std::wstring value = command;
    // Only a command with a backslash is shortened; a bare name such as explorer.exe is written as
    // it is. When no short form exists the long path stays and may need the quotes added below.
    if (command.find(L'\\') != std::wstring::npos) {
      std::wstring shortForm = sys.ShortPath(command);
      if (!shortForm.empty()) value = shortForm;
    }
    sys.WriteSystemIni(L"boot", L"shell", QuoteIfBlank(value));
  }
  if (log) log->AppendToLast(L"done");
}

void AutorunAll(TPlatformFamily family, IShellSystem& sys, bool runUnderExplorer, IRunLog& log) {
  if (runUnderExplorer) {
    RunKey(sys, TRegRoot::CurrentUser, kRunOnceKey, false);
    return;
  }
  const bool twoViews = sys.TwoRegistryViews();
  for (const wchar_t* key : {kRunOnceKey, kRunKey}) {
    // Compares addresses, not text: it works because the loop's list holds the kRunOnceKey array
    // itself. A copy of the string would count as a list to keep.
    const bool deleting = key == kRunOnceKey;
    RunKey(sys, TRegRoot::LocalMachine, key, deleting);
    if (twoViews) RunKey(sys, TRegRoot::LocalMachine32, key, deleting);
  }
  RunKey(sys, TRegRoot::CurrentUser, kRunKey, false);
  OpenStartupFolder(sys, false);
  if (family == TPlatformFamily::NT) OpenStartupFolder(sys, true);
  RunKey(sys, TRegRoot::CurrentUser, kRunOnceKey, true);
  if (family == TPlatformFamily::Win9x) {
    RunPieces(sys, SplitRunList(sys.ReadWinIni(L"windows", L"run")), log, L"AutorunAll: ");
  } else {
    RunForDos(sys, TRegRoot::LocalMachine, log);
    RunForDos(sys, TRegRoot::CurrentUser, log);
  }
}
