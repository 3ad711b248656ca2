// Ridgeblade: command line and start-up.
#include "app/app_flags.h"
#include "app/app_options.h"
#include "app/version.h"
#include "engine/core/log.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

// Parsing fills `options` through references bound to it, so it must outlive `cli.parse`. The
// result then goes one of two ways: the `validate` subcommand checks the content, and anything
// else runs the game with the options gathered.
int main(int argc, char** argv) {
    using ridge::app::AppOptions;
    AppOptions options;
    // Every flag is described here once; --help prints these lines, one per flag (validators
    // are given no description of their own, which would add to the line).
    CLI::App cli{"Ridgeblade - a third-person action game", "ridgeblade"};
    cli.set_version_flag("--version", ridge::app::kGameTitle,
                         "Print the game's name and version and exit");
    cli.add_option("--scene", options.scene, "Open this scene instead of the start scene")
        ->type_name("NAME");
    cli.add_flag("--headless", options.headless, "Run without a window");
    // Numbers are read by hand: the messages say what is wrong and what is valid.
    cli.add_option_function<std::string>(
           "--frames",
           [&](const std::string& text) {
               std::uint64_t n = 0;
               // The limit is the largest signed 64-bit value, which keeps the cast to
               // `options.frames` below from overflowing.
               const std::string wrong = ridge::app::ReadWholeNumber(
                   text, std::numeric_limits<std::int64_t>::max(),
                   "give a number of frames: a whole number, 0 (run until quit) or more", n);
               // `ValidationError` is a `ParseError`, so throwing it from the callback ends in the
               // catch around `cli.parse` and the game never starts.
               if (!wrong.empty()) throw CLI::ValidationError("--frames", wrong);
               options.frames = static_cast<std::int64_t>(n);
           },
           "Stop after N frames")
        ->type_name("N");
    cli.add_option("--input", options.inputFile, "Replay a scripted input file")
        ->check(CLI::Validator(CLI::ExistingFile).description(""))
        ->type_name("FILE");
    cli.add_option_function<std::string>(
           "--seed",
           [&](const std::string& text) {
               std::uint64_t n = 0;
               const std::string wrong =
                   ridge::app::ReadWholeNumber(text, std::numeric_limits<std::uint64_t>::max(),
                                               "give a seed: a whole number, 0 or more", n);
               if (!wrong.empty()) throw CLI::ValidationError("--seed", wrong);
               // Assigned only when the flag is given, so `--seed 0` is a real seed, while no flag
               // leaves the optional empty and `RunGame` seeds from the clock.
               options.seed = n;
           },
           "Seed of the random generator")
        ->type_name("N");
    cli.add_option("--data-dir", options.dataDir,
                   "Directory for the settings store, log, screenshots and crash reports")
        ->type_name("DIR");
    cli.add_option("--screenshot", options.screenshot, "Write a PNG after the last frame and exit")
        ->type_name("FILE");
    cli.add_option_function<std::string>(
           "--window",
           [&options](const std::string& size) {
               // WIDTHxHEIGHT, each a whole number of pixels.
               const char* end = size.data() + size.size();
               // For "1280x720" this stores 1280 and stops at the 'x', which the next check needs
               // before the height is read.
               auto [afterWidth, e1] = std::from_chars(size.data(), end, options.windowWidth);
               // The test against `end` comes before the dereference, so "1280" alone is refused
               // without reading past the digits.
               const bool cross = e1 == std::errc() && afterWidth != end &&
                                  (*afterWidth == 'x' || *afterWidth == 'X');
               // Without a separator there is no height to read, so a failed result stands in for
               // it and `afterWidth + 1` is never formed.
               auto [afterHeight, e2] =
                   cross ? std::from_chars(afterWidth + 1, end, options.windowHeight)
                         : std::from_chars_result{end, std::errc::invalid_argument};
               // The lower bound also turns away zero and negative sizes, which `from_chars`
               // accepts for an int. `RunGame` can therefore take a width above 0 to mean that the
               // flag was given.
               const auto fits = [](int v) { return v >= 64 && v <= 16384; };
               // Comparing `afterHeight` with `end` refuses trailing text, as in "1280x720p".
               if (!cross || e2 != std::errc() || afterHeight != end ||
                   !fits(options.windowWidth) || !fits(options.windowHeight))
                   throw CLI::ValidationError(
                       "--window", "'" + size +
                                       "' is no window size (WIDTHxHEIGHT, 64 to 16384 pixels "
                                       "each, e.g. 1280x720)");
           },
           "Window size in pixels, WIDTHxHEIGHT")
        ->type_name("WxH");
    cli.add_flag("--dev", options.dev,
                 "Developer tools: G and space take screenshots, 0 and 9 "
                 "load the first and second scene of the build list");
    cli.add_flag("--debug-rig", options.debugRig,
                 "Draw characters as their rig's debug figure (capsules on the bones) instead of "
                 "their skinned bodies");
    // `CrashOnPurpose` aborts for any kind other than "segv" and "throw", so this check is what
    // catches a misspelt one.
    cli.add_option("--crash-test", options.crashTest,
                   "Crash on purpose at the last frame (segv, abort or throw) to try the crash "
                   "report")
        ->check(CLI::Validator(CLI::IsMember({"segv", "abort", "throw"})).description(""))
        ->type_name("KIND");
    CLI::App* validate =
        cli.add_subcommand("validate", "Check every scene and prefab in content/ and exit");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests arrive here as exceptions too; `exit` prints the fitting text
        // and returns 0 for them, nonzero for real errors.
        return cli.exit(e);
    }

    if (!validate->parsed()) {
        // An exception that escapes the game is a crash: it ends in a crash report
        // (engine/core/crash_report.h), with the backtrace of where it was thrown.
        return ridge::app::RunGame(options);
    }
    // An exception while validating gives exit code 1, the same as problems found, so 0 always
    // means the check finished and found none.
    try {
        return ridge::app::RunValidate();
    } catch (const std::exception& e) {
        ridge::Log::Error("ridgeblade stopped: {}", e.what());
        return 1;
    }
}
