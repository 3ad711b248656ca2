ridge_bench(bench_scene SOURCES scene_bench.cpp DEPS ridge::scene)
