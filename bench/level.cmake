# A whole level (1_Home, loaded as the game does) with 50 and 200 awake enemies fighting the hero.
ridge_bench(bench_level SOURCES level_bench.cpp
  DEPS ridge::game_types ridge::runtime ridge::scene)
target_compile_definitions(bench_level PRIVATE RIDGE_BENCH_CONTENT_DIR="${RIDGE_SOURCE_DIR}/content")
