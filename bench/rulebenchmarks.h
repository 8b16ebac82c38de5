#pragma once

// parse_list_page, scan_page, sort_3000_rows and collect_growth, each with its baseline.
void registerRuleBenchmarks();
