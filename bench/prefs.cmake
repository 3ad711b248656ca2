ridge_bench(bench_prefs SOURCES prefs_bench.cpp DEPS ridge::prefs SQLite::SQLite3)
