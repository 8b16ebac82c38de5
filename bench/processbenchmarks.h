#pragma once

// The benchmarks that measure whole programs, Mossbell's and the minimal baseline's, each in a
// process tree of its own: startup_to_login_page and memory_after_login_page (one launch measures
// both), memory_four_pages, ticking_page_cpu and idle_wait_cpu. They run in a benchmark process
// that never starts a browser engine of its own, whose processes would share (and so lessen) the
// measured programs' memory.
void registerProcessBenchmarks();
