// Arbitrary bytes as a saved dock layout: loading never crashes or leaks,
// always ends the update nesting, and leaves a tree that keeps working.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/unit/docking/DockFakes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DockRig rig({0, 0, 600, 300}, size % 2 == 1);
  for (const wchar_t* name : {L"A", L"B", L"C", L"D", L"E"}) rig.NewForm(name);
  rig.NewForm(L"Panel", false);
  rig.site.owned.push_back({L"Timer", nullptr});
  FakeForm& a = rig.Dock(L"A");
  rig.Dock(L"B", TAlign::Right, &a);
  rig.Find(L"C")->SetVisible(false);

  TDockStream stream(std::string(reinterpret_cast<const char*>(data), size));
  try {
    rig.tree->LoadLayout(stream);
  } catch (const EDockError&) {
  }
  auto check = [&](const char* when) {
    const std::string broken = CheckDockInvariants(*rig.tree, rig.site, false);
    if (!broken.empty()) {
      std::fprintf(stderr, "after %s: %s\n%s", when, broken.c_str(), DumpTree(*rig.tree).c_str());
      std::abort();
    }
  };
  check("load");

  // The loaded tree goes on working.
  rig.Dock(L"D", TAlign::Bottom, rig.Find(L"A"));
  rig.Find(L"C")->SetVisible(true);
  rig.site.clientRect = {0, 0, 400, 500};
  rig.tree->RefitToSite(false);
  TDockStream saved;
  rig.tree->SaveLayout(saved);
  check("docking, showing and refitting");
  for (auto& f : rig.forms)
    if (f.host) f.ManualDock(nullptr, nullptr, TAlign::None);
  check("undocking everything");
  if (rig.tree->Root()->FirstChild()) std::abort();
  return 0;
}
