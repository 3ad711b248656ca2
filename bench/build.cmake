# Building and tearing down worlds: roots destroyed, enemies built from the Enemy prefab.
ridge_bench(bench_build SOURCES build_bench.cpp "${RIDGE_SOURCE_DIR}/app/game_types.cpp"
  DEPS ridge::game_hero_modular ridge::game_hero_integrated ridge::game_flow ridge::game_ai
       ridge::game_world ridge::runtime ridge::scene)
target_compile_definitions(bench_build PRIVATE RIDGE_BENCH_CONTENT_DIR="${RIDGE_SOURCE_DIR}/content")
