#pragma once

// snapshot_list_page and fetch_1mb_gb2312, each with its baseline, in the real WebEngine and
// network stack of this process.
void registerEngineBenchmarks();

// Closes the browser and its profile; call after the benchmarks have run, before the
// application object goes.
void shutDownEngineBenchmarks();
