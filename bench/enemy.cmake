# The main campaign's enemies (the Guard prefab with its rag doll, damage handler and activity
# manager): 200 asleep far from the hero, and 10 to 100 awake and fighting him.
ridge_bench(bench_enemy
  SOURCES enemy_bench.cpp "${RIDGE_SOURCE_DIR}/tests/game/ai/player_stand_in.cpp"
  DEPS ridge::game_enemy ridge::game_ai ridge::game_world ridge::game_flow ridge::runtime)
target_include_directories(bench_enemy PRIVATE "${RIDGE_SOURCE_DIR}/tests/game/ai")
target_compile_definitions(bench_enemy PRIVATE RIDGE_BENCH_CONTENT_DIR="${RIDGE_SOURCE_DIR}/content")
