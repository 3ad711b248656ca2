ridge_bench(bench_nav SOURCES nav_bench.cpp DEPS ridge::nav ridge::recast)
