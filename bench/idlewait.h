#pragma once

// The length of the idle wait measured, in milliseconds.
constexpr int IdleWaitMs = 10000;

// Runs a batch of one trial whose pace is IdleWaitMs, on a main browser that does nothing, from the
// press until the pace opens the trial, and prints the process's CPU time and the wall time of that
// wait in milliseconds ("cpu_ms wall_ms"). Needs the application object.
int runIdleWaitChild();
