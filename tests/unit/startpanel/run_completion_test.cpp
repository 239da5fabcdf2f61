#include <gtest/gtest.h>

#include <map>

#include "startpanel/RunCompletion.h"

namespace {

class TFakeFolders : public IFolderReader {
public:
  std::map<std::wstring, std::vector<TFolderItem>> Folders;
  std::vector<std::wstring> Reads;
  std::optional<std::vector<TFolderItem>> ReadFolder(const std::wstring& folder) override {
    Reads.push_back(folder);
    auto it = Folders.find(folder);
    if (it == Folders.end()) return std::nullopt;
    std::vector<TFolderItem> all{{L".", true}, {L"..", true}};
    all.insert(all.end(), it->second.begin(), it->second.end());
    return all;
  }
};

using Lines = std::vector<std::wstring>;

} // namespace

TEST(RunCompletion, OffersTheNamedFoldersEntriesBehindWhatWasTyped) {
  TFakeFolders f;
  f.Folders[L"C:"] = {{L"windows", true}, {L"Program Files", true}, {L"pagefile.sys", false, true}, {L"autoexec.bat"}};
  f.Folders[L"C:\\Program Files"] = {{L"Common Files", true}, {L"app.exe"}};
  struct Case {
    const wchar_t* typed;
    Lines offered;
  };
  const Case cases[] = {
      // The drive's root, sorted without case, the hidden file left out.
      {L"C:\\wi", {L"C:\\autoexec.bat", L"C:\\Program Files", L"C:\\windows"}},
      {L"C:/", {L"C:/autoexec.bat", L"C:/Program Files", L"C:/windows"}},
      // A folder with blanks, with and without the opening quote.
      {L"C:\\Program Files\\Co", {L"C:\\Program Files\\app.exe", L"C:\\Program Files\\Common Files"}},
      {L"\"C:\\Program Files\\", {L"\"C:\\Program Files\\app.exe", L"\"C:\\Program Files\\Common Files"}},
      // No folder named yet, or one that cannot be listed.
      {L"calc", {}},
      {L"", {}},
      {L"D:\\nowhere\\x", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(RunBoxCompletions(f, c.typed), c.offered) << testing::PrintToString(c.typed);
  // Nothing is read for a command without a separator.
  f.Reads.clear();
  RunBoxCompletions(f, L"notepad");
  EXPECT_TRUE(f.Reads.empty());
}
