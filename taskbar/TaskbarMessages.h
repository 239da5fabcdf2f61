#pragma once
// The taskbar window's private messages, besides the hook library's
// (trapline/TrapProtocol.h). Other programs and the tests post them too.
constexpr unsigned WM_TASKBAR_DEFERRED_CLOSE = 0x0400 + 3; // wParam: a registered posted object
constexpr unsigned WM_TASKBAR_FREE_OBJECT = 0x0400 + 101;  // lParam: a registered posted object
constexpr unsigned WM_TASKBAR_LIVE_HANDLES = 0x0400 + 200; // "/debug" only: log the live handle counts
constexpr unsigned WM_TASKBAR_DEBUG_RAISE = 0x0400 + 201;  // "/debug" only: raise an error in a handler
