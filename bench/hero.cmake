# The level is loaded as the game loads it: the app's own registration of every game type.
ridge_bench(bench_hero SOURCES hero_bench.cpp
  DEPS ridge::game_types ridge::runtime ridge::scene ridge::input)
target_compile_definitions(bench_hero PRIVATE RIDGE_TEST_CONTENT_DIR="${RIDGE_SOURCE_DIR}/content")
