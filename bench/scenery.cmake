ridge_bench(bench_scenery SOURCES scenery_bench.cpp DEPS ridge::scenery ridge::physics ridge::render)
