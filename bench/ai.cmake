# One frame of the arena with 10, 50 and 200 awake enemies chasing and attacking the player.
ridge_bench(bench_ai
  SOURCES ai_bench.cpp "${RIDGE_SOURCE_DIR}/tests/game/ai/player_stand_in.cpp"
  DEPS ridge::game_ai)
target_include_directories(bench_ai PRIVATE "${RIDGE_SOURCE_DIR}/tests/game/ai")
target_compile_definitions(bench_ai PRIVATE RIDGE_BENCH_CONTENT_DIR="${RIDGE_SOURCE_DIR}/content")
