// What the back key and entering the screen do, by window id.
#pragma once

#include "framework/WindowID.h"

// What the back key does in a window of that id.
enum class BackKeyAction { None, ExitAd, LeaveRequest, Close };
BackKeyAction backKeyActionFor(int windowId);
// Whether entering the screen hides the banner strip and the banner advertisement.
bool entryHidesBanner(int windowId);
