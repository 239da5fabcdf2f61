/*
 * Follows plug-ins through their life in the manager, from reading the information record through
 * loading, menu clicks and updates to unloading, and then checks the tree built from menu records.
 * The manager tests create TFakeLibraries before the manager, so the manager's destructor can
 * still reach the libraries. Results are judged by the log of calls into the plug-in, by the error
 * text, and by comparing Loads with Frees to see whether a library is still mapped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugins/FakePlugins.h"
#include "plugins/PluginMenuTree.h"

using ::testing::ElementsAre;

namespace {

const std::wstring kFolder = L"C:\\Shell\\Plugins";
const std::wstring kA = kFolder + L"\\a.plg";
const std::wstring kB = kFolder + L"\\b.plg";
const std::wstring kC = kFolder + L"\\c.plg";

// Other exception types pass through and fail the test. The text in brackets tells a missing error
// apart from an empty or wrong text.
std::wstring ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EPluginError& e) {
    return ExceptionMessage(e);
  }
  return L"(no error)";
}

} // namespace

TEST(PluginManager, ReadPluginInfoErrorsUseTheSystemTextsAndReleaseTheLibrary) {
  struct Case {
    const char* what;
    std::set<std::string> missing;
    unsigned long loadError;
    bool exists;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"no file", {}, 0, false, L"system text 2"},
      {"not loadable", {}, 193, true, L"system text 193"},
      {"no GetInfo", {"GetInfo"}, 0, true, L"system text 127"},
      {"no FreeMemory", {"FreeMemory"}, 0, true, L"system text 127"},
  };
  // The first case registers nothing, and the fake Load would answer 193 there, so text 2 shows
  // that the file's existence is checked before loading. The fake never reports 127; the manager
  // uses it for an absent export.
  for (const Case& c : cases) {
    TFakeLibraries libs;
    TPluginManager m(libs, kFolder);
    if (c.exists) libs.Add(kA, 0, c.missing);
    if (c.loadError) libs.LoadErrors[kA] = c.loadError;
    TPluginDetails info;
    EXPECT_EQ(ErrorOf([&] { m.ReadPluginInfo(kA, info); }), c.text) << c.what;
    if (c.exists) {
      EXPECT_EQ(libs.Lib(kA).Loads, libs.Lib(kA).Frees) << c.what;
    }
  }
}

TEST(PluginManager, ReadPluginInfoCopiesAtMostTheRecordAndFreesTheInfo) {
  TFakeLibraries libs;
  TPluginManager m(libs, kFolder);
  TFakePlugin& p = libs.Add(kA, 0);
  p.Name = L"Weather \u00fc\u4e16";

  TPluginDetails info;
  ASSERT_TRUE(m.ReadPluginInfo(kA, info));
  EXPECT_EQ(info.PluginName, L"Weather \u00fc\u4e16");
  EXPECT_EQ(info.Description, L"A sample");
  EXPECT_EQ(PluginVersionText(info.Version), L"1.2.3.4");
  EXPECT_EQ(info.PluginID.Data1, 0x11223344u);
  EXPECT_THAT(p.Calls, ElementsAre("GetInfo", "FreeMemory info 1"));
  EXPECT_EQ(libs.Lib(kA).Loads, 1);
  EXPECT_EQ(libs.Lib(kA).Frees, 1);

  // A record that ends before PluginID: the identifier reads as zero, the
  // rest as given. A Size beyond the record reads no further than the record.
  p.InfoSize = offsetof(TPluginInfo, PluginID);
  ASSERT_TRUE(m.ReadPluginInfo(kA, info));
  EXPECT_EQ(info.PluginName, p.Name);
  EXPECT_EQ(info.Version, 0x01020304u);
  EXPECT_EQ(info.PluginID.Data1, 0u);
  EXPECT_EQ(info.PluginID.Data4[7], 0);
  p.InfoSize = 0xFFFFFFFF;
  ASSERT_TRUE(m.ReadPluginInfo(kA, info));
  EXPECT_EQ(info.PluginID.Data4[7], 8);
}

TEST(PluginManager, AFaultOrNoRecordInGetInfoIsAnError) {
  TFakeLibraries libs;
  TPluginManager m(libs, kFolder);
  TFakePlugin& p = libs.Add(kA, 0);
  TPluginDetails info;
  p.InfoFaults = true;
  EXPECT_EQ(ErrorOf([&] { m.ReadPluginInfo(kA, info); }), L"fault in GetInfo");
  // The faulted library is not trusted with its detach code.
  EXPECT_EQ(libs.Lib(kA).Frees, 0);
  p.InfoFaults = false;
  p.InfoNull = true;
  EXPECT_EQ(ErrorOf([&] { m.ReadPluginInfo(kA, info); }), L"GetInfo returned no information");
  // Frees is counted over both reads: the faulted one left it at 0, this one freed its own load.
  EXPECT_EQ(libs.Lib(kA).Frees, 1);
}

TEST(PluginManager, OnlyFilesDirectlyInThePluginFolderAreLoaded) {
  TFakeLibraries libs;
  TPluginManager m(libs, kFolder + L"\\");
  for (const std::wstring& path : {std::wstring(L"a.plg"), std::wstring(L"Plugins\\a.plg"),
                                   kFolder + L"\\..\\Plugins\\a.plg", std::wstring(L"C:\\Other\\a.plg"),
                                   kFolder + L"\\sub\\a.plg", kFolder + L"\\"}) {
    // Each refused path is registered as a working library, so the refusal comes from the path
    // alone. Zero Loads shows that it comes before the library is mapped.
    libs.Add(path, 0);
    EXPECT_THAT(ErrorOf([&] { m.LoadPlugin(path); }), ::testing::StartsWith(L"Plug-ins are loaded from the folder"))
        << std::string(path.begin(), path.end());
    EXPECT_EQ(libs.Lib(path).Loads, 0);
  }
  // The folder is compared without regard to case.
  libs.Add(L"c:\\shell\\plugins\\A.plg", 0);
  EXPECT_TRUE(m.LoadPlugin(L"c:\\shell\\plugins\\A.plg"));
}

TEST(PluginManager, LoadPluginNeedsAllFourExports) {
  // With one export absent the load must fail as a whole: nothing in the list and nothing left
  // mapped.
  for (const char* missing : {"Init", "Done", "GetLastError", "FreeMemory"}) {
    TFakeLibraries libs;
    TPluginManager m(libs, kFolder);
    libs.Add(kA, 0, {missing});
    EXPECT_EQ(ErrorOf([&] { m.LoadPlugin(kA); }), L"system text 127") << missing;
    EXPECT_TRUE(m.PluginList().empty());
    EXPECT_EQ(libs.Lib(kA).Loads, libs.Lib(kA).Frees) << missing;
  }
}

TEST(PluginManager, LoadPluginInitialisesKeepsTheLibraryAndCopiesTheMenu) {
  TFakeLibraries libs;
  TPluginManager m(libs, kFolder);
  TFakePlugin& p = libs.Add(kA, 0);
  // Each entry is ID, parent ID and caption, so B lies under A.
  p.MenuSpec = {{{1, 0}, L"A"}, {{2, 1}, L"B"}, {{3, 0}, L"C"}};

  ASSERT_TRUE(m.LoadPlugin(kA));
  ASSERT_EQ(m.PluginList().size(), 1u);
  const TPlugin& plugin = m.PluginList()[0];
  EXPECT_EQ(plugin.LibraryPath, kA);
  EXPECT_EQ(plugin.PluginName, L"Sample");
  EXPECT_EQ(plugin.Version, 0x01020304u);
  EXPECT_THAT(p.Calls, ElementsAre("GetInfo", "FreeMemory info 1", "Init size " + std::to_string(sizeof(TPluginInitRec)) + " callback"));
  // The difference counts, not Loads itself, since reading the information may map and free the
  // library separately.
  EXPECT_EQ(libs.Lib(kA).Loads - libs.Lib(kA).Frees, 1);
  // The records are the host's copy: the plug-in's array may go away.
  p.Menu.clear();
  auto menu = m.GetPluginMenu(L"Sample");
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[1].ID, 2u);
  EXPECT_EQ(menu[1].ParentID, 1u);
  EXPECT_EQ(menu[1].Caption, L"B");
  // Plug-in names are compared with regard to case, unlike paths.
  EXPECT_TRUE(m.GetPluginMenu(L"sample").empty());

  m.UnloadPlugin(L"Sample");
  EXPECT_EQ(p.Calls.back(), "Done");
  EXPECT_TRUE(m.PluginList().empty());
  EXPECT_EQ(libs.Lib(kA).Loads, libs.Lib(kA).Frees);
}

TEST(PluginManager, AnInitFailureReportsThePluginsTextAndUnloadsIt) {
  TFakeLibraries libs;
  TPluginManager m(libs, kFolder);
  TFakePlugin& p = libs.Add(kA, 0);
  p.InitResult = 0;
  p.ErrorText = L"No network";
  EXPECT_EQ(ErrorOf([&] { m.LoadPlugin(kA); }), L"No network");
  // The error text is fetched and given back before Done, so the manager has to copy it first.
  // Done is called even though Init failed.
  EXPECT_THAT(p.Calls, ElementsAre("GetInfo", "FreeMemory info 1", ::testing::StartsWith("Init"), "GetLastError",
                                   "FreeMemory error text 2", "Done"));
  EXPECT_TRUE(m.PluginList().empty());
  EXPECT_EQ(libs.Lib(kA).Loads, libs.Lib(kA).Frees);
}

TEST(PluginManager, AFaultInAnyCallUnloadsThePluginAndKeepsItsLibraryMapped) {
  TFakeLibraries libs;
  TPluginManager m(libs, kFolder);
  TFakePlugin& p = libs.Add(kA, 0);
  p.InitFaults = true;
  EXPECT_EQ(ErrorOf([&] { m.LoadPlugin(kA); }), L"fault in Init");
  EXPECT_EQ(p.Calls.back(), "Done");
  EXPECT_TRUE(m.PluginList().empty());
  // The library that faulted stays mapped, yet the same path can be loaded again below.
  EXPECT_EQ(libs.Lib(kA).Loads - libs.Lib(kA).Frees, 1);

  p.InitFaults = false;
  p.ActionFaults = true;
  p.MenuSpec = {{{7, 0}, L"Go"}};
  ASSERT_TRUE(m.LoadPlugin(kA));
  // The error reaches the caller of the click, and by then the plug-in is already out of the list.
  EXPECT_EQ(ErrorOf([&] { m.PluginMenuClick(L"Sample", 7); }), L"fault in MenuActionHandler");
  EXPECT_TRUE(m.PluginList().empty());

  // Errors of Done are ignored: unloading completes.
  p.ActionFaults = false;
  p.DoneFaults = true;
  ASSERT_TRUE(m.LoadPlugin(kA));
  m.UnloadAllPlugins();
  EXPECT_TRUE(m.PluginList().empty());
}

TEST(PluginManager, AFailedLoadUnloadsThatPluginNotAnEarlierOneOfTheSameName) {
  TFakeLibraries libs;
  TPluginManager m(libs, kFolder);
  libs.Add(kA, 0);
  TFakePlugin& second = libs.Add(kB, 1);
  // Both plug-ins are called "Sample", so undoing the failed load by name could hit the first one.
  second.InitResult = 0;
  ASSERT_TRUE(m.LoadPlugin(kA));
  EXPECT_EQ(ErrorOf([&] { m.LoadPlugin(kB); }), L"Init failed");
  ASSERT_EQ(m.PluginList().size(), 1u);
  EXPECT_EQ(m.PluginList()[0].LibraryPath, kA);
  EXPECT_EQ(second.Calls.back(), "Done");
  // The first plug-in's last call is still its Init, so it got no Done.
  EXPECT_EQ(g_fakeSlots[0]->Calls.back().rfind("Init", 0), 0u);
}

TEST(PluginManager, UnloadAllCallsDoneInLoadOrderAndLoadingAgainCallsInitAgain) {
  // Declared outside the block so that the call logs outlive the manager and can be read after its
  // destructor.
  TFakeLibraries libs;
  std::vector<std::string> order;
  {
    TPluginManager m(libs, kFolder);
    int slot = 0;
    for (const std::wstring& path : {kA, kB, kC}) {
      TFakePlugin& p = libs.Add(path, slot);
      p.Name = L"P" + std::to_wstring(slot++);
    }
    for (const std::wstring& path : {kA, kB, kC}) ASSERT_TRUE(m.LoadPlugin(path));
    // Loading may free libraries too, so the list is emptied to leave just the unloads.
    libs.Freed.clear();
    m.UnloadAllPlugins();
    EXPECT_TRUE(m.PluginList().empty());
    EXPECT_EQ(libs.Freed, (std::vector<std::wstring>{kA, kB, kC}));
    for (const std::wstring& path : {kA, kB, kC}) ASSERT_TRUE(m.LoadPlugin(path));
    for (int i = 0; i < 3; ++i) {
      auto& calls = g_fakeSlots[i]->Calls;
      // One Done against two Inits: the second load ran Init anew, and its Done is still to come
      // from the destructor.
      EXPECT_EQ(std::count(calls.begin(), calls.end(), "Done"), 1) << i;
      EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](auto& c) { return c.rfind("Init", 0) == 0; }), 2) << i;
    }
  } // the destructor unloads
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g_fakeSlots[i]->Calls.back(), "Done");
}

TEST(PluginManager, MenuClicksReachTheHandlerOfThePluginWhoseMenuWasShown) {
  TFakeLibraries libs;
  TPluginManager m(libs, kFolder);
  TFakePlugin& first = libs.Add(kA, 0);
  TFakePlugin& second = libs.Add(kB, 1);
  // Both plug-ins share the name and ID 7, so neither tells the clicks apart. The menu shown is
  // that of the plug-in loaded last, and the click must go to the same one.
  first.MenuSpec = {{{7, 0}, L"First"}};
  second.MenuSpec = {{{7, 0}, L"Second"}};
  ASSERT_TRUE(m.LoadPlugin(kA));
  ASSERT_TRUE(m.LoadPlugin(kB));

  EXPECT_EQ(m.GetPluginMenu(L"Sample")[0].Caption, L"Second");
  m.PluginMenuClick(L"Sample", 7);
  EXPECT_EQ(second.Calls.back(), "Action 7 514");
  EXPECT_EQ(std::count(first.Calls.begin(), first.Calls.end(), "Action 7 514"), 0);
  m.PluginMenuClick(L"Nobody", 7); // no such plug-in: nothing
}

TEST(PluginManager, UnloadingDuringAPluginsOwnCallFreesItsLibraryAfterTheCall) {
  TFakeLibraries libs;
  TPluginManager m(libs, kFolder);
  TFakePlugin& p = libs.Add(kA, 0);
  p.MenuSpec = {{{1, 0}, L"Save settings"}};
  // Starts at -1, so a handler that never ran cannot pass for one that saw no frees.
  int freesDuringCall = -1;
  p.OnAction = [&](std::uint32_t, std::uint32_t) {
    // The running handler is code of this very library; freeing it before the handler returns
    // would unmap the code still being executed.
    m.UnloadAllPlugins();
    freesDuringCall = libs.Lib(kA).Frees;
  };
  ASSERT_TRUE(m.LoadPlugin(kA));
  const int freesBefore = libs.Lib(kA).Frees;
  m.PluginMenuClick(L"Sample", 1);
  EXPECT_EQ(freesDuringCall, freesBefore);
  EXPECT_EQ(libs.Lib(kA).Frees, freesBefore + 1);
  EXPECT_TRUE(m.PluginList().empty());
}

TEST(PluginManager, UpdatePluginMenuItemChangesTheMatchingItemOfTheMatchingPlugin) {
  TFakeLibraries libs;
  TPluginManager m(libs, kFolder);
  TFakePlugin& p = libs.Add(kA, 0);
  p.MenuSpec = {{{1, 0}, L"One"}, {{2, 0}, L"Two"}};
  ASSERT_TRUE(m.LoadPlugin(kA));
  // Read from the record after LoadPlugin has returned. The callback is used below both inside a
  // plug-in call and outside one.
  TUpdatePluginMenuItem update = p.LastRec->Callback;
  auto newText = PluginText(L"Deux");

  p.OnAction = [&](std::uint32_t, std::uint32_t) {
    update(p.Id, TMenuDescr{2, 99, nullptr, 0x1234}); // no caption: the text stays
  };
  m.PluginMenuClick(L"Sample", 1);
  auto menu = m.GetPluginMenu(L"Sample");
  EXPECT_EQ(menu[1].Caption, L"Two");
  EXPECT_EQ(menu[1].Icon, 0x1234u);
  // The 99 passed as parent is ignored: an update does not move the item in the tree.
  EXPECT_EQ(menu[1].ParentID, 0u);

  update(p.Id, TMenuDescr{2, 0, newText.data(), 0}); // the icon goes, also when 0
  menu = m.GetPluginMenu(L"Sample");
  EXPECT_EQ(menu[1].Caption, L"Deux");
  EXPECT_EQ(menu[1].Icon, 0u);
  EXPECT_EQ(menu[0].Caption, L"One");

  TPluginGUID other = p.Id;
  // A difference in one byte of Data4 must be enough to miss, so comparing Data1 alone would not
  // do.
  other.Data4[0] ^= 0xFF;
  update(other, TMenuDescr{1, 0, newText.data(), 7});
  EXPECT_EQ(m.GetPluginMenu(L"Sample")[0].Caption, L"One");
}

TEST(PluginMenuTree, RecordsBelowTheirParentsInArrayOrder) {
  // The example of the contract: A (1, top), B (2 under 1), C (3, top).
  auto tree = BuildPluginMenuTree({{1, 0, L"A", 0}, {2, 1, L"B", 0}, {3, 0, L"C", 0}, {4, 1, L"D", 0}});
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].Item.Caption, L"A");
  ASSERT_EQ(tree[0].Children.size(), 2u);
  EXPECT_EQ(tree[0].Children[0].Item.Caption, L"B");
  // D stands after C in the array but belongs under A: a parent's children need not be adjacent,
  // and they keep their array order.
  EXPECT_EQ(tree[0].Children[1].Item.Caption, L"D");
  EXPECT_EQ(tree[1].Item.Caption, L"C");
  EXPECT_TRUE(tree[1].Children.empty());
  EXPECT_TRUE(BuildPluginMenuTree({}).empty());
}

TEST(PluginMenuTree, LoopsEndAndGarbageStaysBounded) {
  struct Case {
    const char* what;
    std::vector<TPluginMenuItem> records;
    std::size_t top;
  };
  const Case cases[] = {
      {"ID 0 under parent 0", {{0, 0, L"zero", 0}}, 1},
      {"own parent", {{5, 5, L"self", 0}, {1, 0, L"ok", 0}}, 1},
      {"each other's parent", {{1, 2, L"x", 0}, {2, 1, L"y", 0}}, 0},
      {"loop below the top", {{1, 0, L"a", 0}, {2, 1, L"b", 0}, {1, 2, L"a again", 0}}, 1},
  };
  // The tree grows from parent 0, so records whose parents only lead to each other are never
  // reached: 5 under 5 is left out, and 1 and 2 give an empty tree.
  for (const Case& c : cases) EXPECT_EQ(BuildPluginMenuTree(c.records).size(), c.top) << c.what;

  auto zero = BuildPluginMenuTree({{0, 0, L"zero", 0}});
  EXPECT_TRUE(zero[0].Children.empty());
  // ID 1 turns up below itself as a, b, a again, and there the branch ends; otherwise b would
  // follow again without end.
  auto deep = BuildPluginMenuTree({{1, 0, L"a", 0}, {2, 1, L"b", 0}, {1, 2, L"a again", 0}});
  ASSERT_EQ(deep[0].Children.size(), 1u);
  ASSERT_EQ(deep[0].Children[0].Children.size(), 1u);
  EXPECT_TRUE(deep[0].Children[0].Children[0].Children.empty());

  // Many records sharing IDs would multiply at every level; the count is capped.
  std::vector<TPluginMenuItem> dup;
  // The 20 records of a level share one ID, so every node gets all 20 of the next level. Uncapped,
  // these 120 records would give 20 + 400 and so on up to 64000000 nodes on the sixth level.
  for (std::uint32_t level = 0; level < 6; ++level)
    for (int i = 0; i < 20; ++i) dup.push_back({level + 1, level, L"x", 0});
  std::function<std::size_t(const std::vector<TPluginMenuNode>&)> count = [&](const auto& nodes) {
    std::size_t n = nodes.size();
    for (auto& node : nodes) n += count(node.Children);
    return n;
  };
  // Exact equality: the cap is filled but not passed, even in the middle of a level.
  EXPECT_EQ(count(BuildPluginMenuTree(dup)), MaxPluginMenuItems);
}
