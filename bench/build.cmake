# Building and tearing down worlds: roots destroyed, enemies built from the Enemy prefab.
ridge_bench(bench_build SOURCES build_bench.cpp
  DEPS ridge::game_types ridge::runtime ridge::scene)
target_compile_definitions(bench_build PRIVATE RIDGE_BENCH_CONTENT_DIR="${RIDGE_SOURCE_DIR}/content")
