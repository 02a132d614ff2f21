// One place that installs the window makers of every part of the game that builds windows (rooms,
// rewards, mini games) into WindowMakers. Launch calls it; tests that open such windows call it too.
#pragma once

// Idempotent: the second and later calls do nothing.
void installGameWindows();
