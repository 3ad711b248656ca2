ridge_bench(bench_anim SOURCES anim_bench.cpp DEPS ridge::anim)
target_compile_definitions(bench_anim PRIVATE RIDGE_BENCH_CONTENT_DIR="${RIDGE_SOURCE_DIR}/content")
