/*
 * Carries out the system requests of the portable shell routines with registry, profile, file and
 * shell calls. OpenKey hands out a TWinRegKey that owns its handle, and values are then read and
 * written through that object. Failures come back as empty results, null or false, or are dropped
 * where the method returns nothing, so no error code reaches the caller.
 */
#include "shellintegration/win/ShellSystemWin.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "shellintegration/win/ShellUtilsWin.h"
#include "ui/Component.h"
#include "base/win/Handles.h"

namespace {

class TWinRegKey : public IRegKey {
public:
  explicit TWinRegKey(TRegKey key) : key_(std::move(key)) {}

  // The names are copied out before the caller sees them, so it may delete values while going
  // through the list; deleting during the enumeration would shift the indexes.
  std::vector<std::wstring> ValueNames() override {
    std::vector<std::wstring> names;
    DWORD count = 0, maxLen = 0;
    if (RegQueryInfoKeyW(key_.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxLen, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
      return names;
    std::vector<wchar_t> buf(maxLen + 2);
    for (DWORD i = 0; i < count; ++i) {
      // RegEnumValueW overwrites len with the length of the name it read, so the full capacity has
      // to be set again for each value.
      DWORD len = DWORD(buf.size());
      if (RegEnumValueW(key_.get(), i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
        names.emplace_back(buf.data(), len);
    }
    return names;
  }

  std::optional<std::wstring> ReadString(const std::wstring& name) override {
    std::wstring text;
    bool expandable = false;
    if (ReadRegString(key_.get(), name, text, &expandable) != ERROR_SUCCESS) return std::nullopt;
    if (expandable) {
      // The first call only asks for the size, terminator included: a text expanding to C:\b\x
      // gives 7. If expansion fails, the unexpanded text is returned.
      DWORD n = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
      std::vector<wchar_t> out(n + 1, 0);
      if (n && ExpandEnvironmentStringsW(text.c_str(), out.data(), n + 1)) text = out.data();
    }
    return text;
  }

  bool WriteString(const std::wstring& name, const std::wstring& value) override {
    // The size is in bytes and counts the terminator: "ab" is stored as 6 bytes.
    return RegSetValueExW(key_.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          DWORD((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }

  void DeleteValue(const std::wstring& name) override { RegDeleteValueW(key_.get(), name.c_str()); }

private:
  TRegKey key_;
};

} // namespace

bool TWinShellSystem::TwoRegistryViews() {
#ifdef _WIN64
  return true;
#else
  // A 32-bit build has two views only under WOW64; a failed query counts as one view.
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}

std::unique_ptr<IRegKey> TWinShellSystem::OpenKey(TRegRoot root, const std::wstring& path, bool create) {
  HKEY base = root == TRegRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  // Write access is requested only with create, so a user who may not change a key can still read
  // it. On a key opened without create, WriteString returns false and DeleteValue changes nothing.
  REGSAM access = create ? KEY_READ | KEY_WRITE : KEY_READ;
  // The view flags only where there are two views (older 32-bit systems
  // refuse them). The system's own view holds the shell value the system
  // reads and the start-up lists of its own programs; a 32-bit build would
  // otherwise see the redirected copies.
  if (root != TRegRoot::CurrentUser && TwoRegistryViews())
    access |= root == TRegRoot::LocalMachine32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
  TRegKey key = OpenRegKey(base, path.c_str(), access, create);
  if (!key) return nullptr;
  return std::make_unique<TWinRegKey>(std::move(key));
}

std::wstring TWinShellSystem::ShortPath(const std::wstring& path) {
  DWORD n = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (!n) return {};
  std::vector<wchar_t> buf(n + 1, 0);
  n = GetShortPathNameW(path.c_str(), buf.data(), DWORD(buf.size()));
  // On success the length excludes the terminator and is below the buffer size. A larger value
  // means the path changed between the calls, and counts as failure.
  return n && n < buf.size() ? std::wstring(buf.data(), n) : std::wstring();
}

void TWinShellSystem::WriteSystemIni(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  // A bare file name means the file in the Windows folder.
  WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), L"system.ini");
}

std::wstring TWinShellSystem::ReadWinIni(const std::wstring& section, const std::wstring& key) {
  std::vector<wchar_t> buf(1024);
  for (;;) {
    DWORD n = GetProfileStringW(section.c_str(), key.c_str(), L"", buf.data(), DWORD(buf.size()));
    // A cut value comes back as size - 1 characters, so 1023 from a buffer of 1024 leads to
    // another try with 4096. At 65536 whatever fitted is accepted, which ends the loop.
    if (n + 1 < buf.size() || buf.size() >= 65536) return std::wstring(buf.data(), n);
    buf.resize(buf.size() * 4);
  }
}

std::wstring TWinShellSystem::StartupFolder(bool allUsers) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, allUsers ? CSIDL_COMMON_STARTUP : CSIDL_STARTUP, nullptr, SHGFP_TYPE_CURRENT, path)))
    return {};
  return path;
}

std::vector<TFolderEntry> TWinShellSystem::ListFolder(const std::wstring& folder) {
  std::vector<TFolderEntry> entries;
  WIN32_FIND_DATAW fd{};
  TFindHandle find(FindFirstFileW(AppendPathName(folder, L"*").c_str(), &fd));
  if (!find) return entries;
  do {
    // Nothing is filtered: "." and ".." are listed too, and hidden entries are only flagged.
    entries.push_back({fd.cFileName, (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0});
  } while (FindNextFileW(find.get(), &fd));
  return entries;
}

// The outcome is not passed on, here or in OpenItem, so the caller cannot tell whether anything
// started.
void TWinShellSystem::RunCommand(const std::wstring& commandLine) {
  RunCommandLine(commandLine, SW_SHOWNORMAL);
}

void TWinShellSystem::OpenItem(const std::wstring& path, const std::wstring& folder) {
  ShellOpen(path, L"", folder);
}
