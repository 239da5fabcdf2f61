#pragma once
// The Windows-side test client: everything an integration test needs to
// drive and observe the shell the way other programs do.
#include "testbench/Env.h"
#include "testbench/Files.h"
#include "testbench/Keys.h"
#include "testbench/PlatformCounts.h"
#include "testbench/Processes.h"
#include "testbench/Registry.h"
#include "testbench/RoundTripProbe.h"
#include "testbench/Screenshot.h"
#include "testbench/Session.h"
#include "testbench/ShellFiles.h"
#include "testbench/ShellRun.h"
#include "testbench/TaskbarView.h"
#include "testbench/TestWindow.h"
#include "testbench/Wait.h"
#include "testbench/WindowQuery.h"
