# A whole level (1_Home, loaded as the game does) with 50 and 200 awake enemies fighting the hero.
ridge_bench(bench_level SOURCES level_bench.cpp "${RIDGE_SOURCE_DIR}/app/game_types.cpp"
  DEPS ridge::runtime ridge::scene ridge::game_flow ridge::game_hero_modular
       ridge::game_hero_integrated ridge::game_ai ridge::game_world)
target_compile_definitions(bench_level PRIVATE RIDGE_BENCH_CONTENT_DIR="${RIDGE_SOURCE_DIR}/content")
