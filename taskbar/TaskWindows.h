#pragma once
// Which top-level windows are application windows that get a task button.
// The answer needs only a few facts about a window (styles, owner, parent,
// visibility, user data), asked through IWindowQuery, so the rule runs
// without the window system in tests.
#include <cstdint>

// A window handle of any process; 0 is none.
using TWnd = std::uintptr_t;

// Style bits the rule looks at, with the window system's values.
constexpr std::uint32_t kWsChild = 0x40000000;
constexpr std::uint32_t kWsVisible = 0x10000000;
constexpr std::uint32_t kWsExMdiChild = 0x00000040;
constexpr std::uint32_t kWsExToolWindow = 0x00000080;
constexpr std::uint32_t kWsExAppWindow = 0x00040000;
// A window that carries this user-data word never gets a task button: the
// way programs (and the shell's own windows) opt out.
constexpr std::intptr_t kNoTaskButtonUserData = 0x7FFFFFFF;

class IWindowQuery {
public:
  virtual ~IWindowQuery() = default;
  virtual bool Exists(TWnd w) = 0;
  virtual std::uint32_t Style(TWnd w) = 0;
  virtual std::uint32_t ExStyle(TWnd w) = 0;
  // The window and all its ancestors are visible.
  virtual bool IsVisible(TWnd w) = 0;
  virtual TWnd Owner(TWnd w) = 0;
  // The real parent (not the owner); 0 for a top-level window.
  virtual TWnd Parent(TWnd w) = 0;
  virtual std::intptr_t UserData(TWnd w) = 0;
};

// True when all of these hold, asked in this order and no further than the
// first that fails: a live window; not a child, visible by style and to the
// system; neither a tool window nor an MDI child; when owned, it has the
// application-window flag and its owner is no task window itself; no parent;
// its user data is not kNoTaskButtonUserData.
bool IsTaskWindow(IWindowQuery& query, TWnd w);

// Whether a window gets a task button: never the program's own hidden
// application window; otherwise when it is visible with the application-window
// flag (whatever its owner or tool-window flag), or when IsTaskWindow holds.
bool QualifiesForTaskButton(IWindowQuery& query, TWnd w, TWnd appWindow);
