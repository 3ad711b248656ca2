# A naval level's whole frame: 10 enemy ships, 8 towers and 100 balls in flight.
ridge_bench(bench_naval SOURCES naval_bench.cpp "${RIDGE_SOURCE_DIR}/app/game_types.cpp"
  DEPS ridge::runtime ridge::scene ridge::game_flow ridge::game_hero_modular ridge::game_ai
       ridge::game_world ridge::game_naval)
