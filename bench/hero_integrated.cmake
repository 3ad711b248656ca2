# The integrated hero's frame beside the modular hero's, on flat ground, with the app's own
# registration of every game type.
ridge_bench(bench_hero_integrated SOURCES hero_integrated_bench.cpp
 
  DEPS ridge::game_types ridge::runtime ridge::scene ridge::input ridge::anim)
target_compile_definitions(bench_hero_integrated PRIVATE
  RIDGE_TEST_CONTENT_DIR="${RIDGE_SOURCE_DIR}/content"
  RIDGE_TEST_FIXTURE_DIR="${RIDGE_SOURCE_DIR}/tests/fixtures")
