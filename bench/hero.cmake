ridge_bench(bench_hero SOURCES hero_bench.cpp
  DEPS ridge::game_hero_modular ridge::game_flow ridge::runtime ridge::scene ridge::input)
target_compile_definitions(bench_hero PRIVATE RIDGE_TEST_CONTENT_DIR="${RIDGE_SOURCE_DIR}/content")
