ridge_bench(bench_core SOURCES core_bench.cpp DEPS ridge::core)
