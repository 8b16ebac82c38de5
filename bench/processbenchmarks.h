#pragma once

// startup_to_login_page and memory_after_login_page (one launch measures both) against the
// minimal one-view program, and idle_wait_cpu, each whole program in a process of its own.
void registerProcessBenchmarks();
