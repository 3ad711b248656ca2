// Ridgeblade: command line and start-up.
#include "app/app_options.h"
#include "engine/core/log.h"

#include <CLI/CLI.hpp>

#include <exception>

int main(int argc, char** argv) {
    using ridge::app::AppOptions;
    AppOptions options;
    CLI::App cli{"Ridgeblade - a third-person action game", "ridgeblade"};
    cli.add_option("--scene", options.scene, "Open this scene instead of the start scene");
    cli.add_flag("--headless", options.headless, "Run without a window");
    cli.add_option("--frames", options.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--input", options.inputFile, "Replay a scripted input file")
        ->check(CLI::ExistingFile);
    cli.add_option("--seed", options.seed, "Seed of the random generator");
    cli.add_option("--data-dir", options.dataDir,
                   "Directory for the settings store, log and screenshots");
    cli.add_option("--screenshot", options.screenshot, "Write a PNG after the last frame and exit");
    cli.add_flag("--dev", options.dev,
                 "Developer tools: G and space take screenshots, 0 and 9 "
                 "load the first and second scene of the build list");
    CLI::App* validate =
        cli.add_subcommand("validate", "Check every scene and prefab in content/ and exit");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }

    try {
        if (validate->parsed()) return ridge::app::RunValidate();
        return ridge::app::RunGame(options);
    } catch (const std::exception& e) {
        ridge::Log::Error("ridgeblade stopped: {}", e.what());
        return 1;
    }
}
