# Helpers that give every target of ours the same standard, warnings and sanitizer flags.

set(RIDGE_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/..")
get_filename_component(RIDGE_SOURCE_DIR "${RIDGE_SOURCE_DIR}" ABSOLUTE)

function(ridge_apply_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual)
  if(RIDGE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 reports std::string copies as overlapping memcpy calls at -O2 and above (a known
  # false positive of that release); the check stays on for other compilers.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(RIDGE_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# ridge_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Creates the static library ridge_<name> with the alias ridge::<name>. Public headers are
# included by their path from the repository root: #include "engine/core/world.h".
function(ridge_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(ridge_${name} STATIC ${ARG_SOURCES})
  add_library(ridge::${name} ALIAS ridge_${name})
  target_include_directories(ridge_${name} PUBLIC "${RIDGE_SOURCE_DIR}")
  target_link_libraries(ridge_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  ridge_apply_options(ridge_${name})
endfunction()

# ridge_test(<name> LABEL <label> SOURCES ... [DEPS ...])
# A GoogleTest executable whose cases are registered with CTest under the given label, so a
# module's suite runs alone with `ctest -L <label>`.
function(ridge_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${RIDGE_SOURCE_DIR}")
  ridge_apply_options(${name})
  target_compile_definitions(${name} PRIVATE
    RIDGE_TEST_CONTENT_DIR="${RIDGE_SOURCE_DIR}/content"
    RIDGE_TEST_FIXTURE_DIR="${RIDGE_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

# ridge_script_run(<name> LABEL <label> SCRIPT <file> FRAMES <n> [SCENE <scene>] PASS <regex>
#                  [FAIL <regex>])
# The game itself, headless, replaying a committed input script of content/input/scripts/ from
# the source tree (where it finds content/), on a fresh data directory each run. It passes when
# its log matches PASS and shows no error line (nor anything FAIL adds). Without SCENE the game
# starts as a player meets it, at the first scene of the build list.
function(ridge_script_run name)
  cmake_parse_arguments(ARG "" "LABEL;SCRIPT;FRAMES;SCENE;PASS;FAIL" "" ${ARGN})
  if(NOT TARGET ridgeblade)
    return()
  endif()
  set(data "${CMAKE_CURRENT_BINARY_DIR}/${name}-data-$<CONFIG>")
  set(scene)
  if(ARG_SCENE)
    set(scene --scene "${ARG_SCENE}")
  endif()
  set(fail "\\[error\\]")
  if(ARG_FAIL)
    set(fail "${fail}|${ARG_FAIL}")
  endif()
  add_test(NAME ${name}
    COMMAND ridgeblade ${scene} --headless --frames ${ARG_FRAMES} --seed 1 --data-dir "${data}"
            --input "${RIDGE_SOURCE_DIR}/content/input/scripts/${ARG_SCRIPT}"
    WORKING_DIRECTORY "${RIDGE_SOURCE_DIR}")
  add_test(NAME ${name}_fresh_data COMMAND ${CMAKE_COMMAND} -E rm -rf "${data}")
  set_tests_properties(${name}_fresh_data PROPERTIES
    LABELS "${ARG_LABEL}" FIXTURES_SETUP ${name}_fresh_data)
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABEL}" TIMEOUT 120 FIXTURES_REQUIRED ${name}_fresh_data
    PASS_REGULAR_EXPRESSION "${ARG_PASS}" FAIL_REGULAR_EXPRESSION "${fail}")
endfunction()

# ridge_bench(<name> SOURCES ... [DEPS ...])
# A Google Benchmark program. CTest runs it once, briefly, under the label bench as a smoke check.
function(ridge_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE "${RIDGE_SOURCE_DIR}")
  ridge_apply_options(${name})
  if(RIDGE_BUILD_TESTS)
    add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.01)
    set_tests_properties(${name} PROPERTIES LABELS bench TIMEOUT 300)
  endif()
endfunction()
