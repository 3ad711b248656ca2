# A naval level's whole frame: 10 enemy ships, 8 towers and 100 balls in flight.
ridge_bench(bench_naval SOURCES naval_bench.cpp
  DEPS ridge::game_types ridge::runtime ridge::scene)
