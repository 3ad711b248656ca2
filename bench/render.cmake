# Skinned characters (the CPU side of a frame, and drawn through OpenGL), and the whole 1_Home
# frame through OpenGL at 1280 × 720 at several looks side by side.
ridge_bench(bench_render SOURCES render_bench.cpp
  DEPS ridge::game_types ridge::runtime ridge::scene ridge::platform ridge::render_gl SDL2::SDL2
    PkgConfig::EPOXY)
target_compile_definitions(bench_render PRIVATE RIDGE_BENCH_CONTENT_DIR="${RIDGE_SOURCE_DIR}/content")
