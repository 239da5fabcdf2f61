#pragma once
// Windows of a pretend session for the task button logic: their facts, and
// a record of what was asked and done.
#include <map>
#include <string>
#include <vector>

#include "taskbar/TaskButtons.h"

struct TFakeWindow {
  std::uint32_t Style = kWsVisible;
  std::uint32_t ExStyle = 0;
  bool Visible = true;
  TWnd Owner = 0, Parent = 0;
  std::intptr_t UserData = 0;
  std::wstring Caption = L"Window";
  bool Minimized = false;
};

class TFakeWindows : public ITaskWindows {
public:
  std::map<TWnd, TFakeWindow> Windows;
  std::vector<std::string> Asked; // "Exists", "Style", ... in the order asked
  std::vector<std::string> Done;  // "restore 5", "minimize 5", "top 5"

  bool Exists(TWnd w) override { Asked.push_back("Exists"); return Windows.count(w) != 0; }
  std::uint32_t Style(TWnd w) override { Asked.push_back("Style"); return Get(w).Style; }
  std::uint32_t ExStyle(TWnd w) override { Asked.push_back("ExStyle"); return Get(w).ExStyle; }
  bool IsVisible(TWnd w) override { Asked.push_back("IsVisible"); return Get(w).Visible; }
  TWnd Owner(TWnd w) override { Asked.push_back("Owner"); return Get(w).Owner; }
  TWnd Parent(TWnd w) override { Asked.push_back("Parent"); return Get(w).Parent; }
  std::intptr_t UserData(TWnd w) override { Asked.push_back("UserData"); return Get(w).UserData; }
  std::wstring Caption(TWnd w) override { return Get(w).Caption; }
  bool IsMinimized(TWnd w) override { return Get(w).Minimized; }
  void Restore(TWnd w) override { Done.push_back("restore " + std::to_string(w)); Windows[w].Minimized = false; }
  void Minimize(TWnd w) override { Done.push_back("minimize " + std::to_string(w)); Windows[w].Minimized = true; }
  void BringToTop(TWnd w) override { Done.push_back("top " + std::to_string(w)); }

private:
  TFakeWindow Get(TWnd w) const {
    auto it = Windows.find(w);
    // A dead window answers like the system does: nothing set.
    return it == Windows.end() ? TFakeWindow{0, 0, false, 0, 0, 0, L"", false} : it->second;
  }
};
