# The level is loaded as the game loads it: the app's own registration of every game type.
ridge_bench(bench_hero SOURCES hero_bench.cpp "${RIDGE_SOURCE_DIR}/app/game_types.cpp"
  DEPS ridge::game_hero_modular ridge::game_hero_integrated ridge::game_flow ridge::game_ai
       ridge::game_world ridge::runtime ridge::scene ridge::input)
target_compile_definitions(bench_hero PRIVATE RIDGE_TEST_CONTENT_DIR="${RIDGE_SOURCE_DIR}/content")
