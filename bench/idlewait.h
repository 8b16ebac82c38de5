#pragma once

// The length of the idle wait measured, in milliseconds.
constexpr int IdleWaitMs = 10000;

// Runs the window's wait for IdleWaitMs with nothing else to do and prints the process's CPU time
// and the wall time of the wait in milliseconds ("cpu_ms wall_ms"). Needs the application object.
int runIdleWaitChild();
