// Saved state for end-to-end runs that start a level directly: seeds a data directory's settings
// store as a fresh install's main menu would, sets whole-number keys, and prints keys back.
//
//     e2e_saved_state DIR seed                      seed DIR/settings.sqlite3 as a first run
//     e2e_saved_state DIR set level=31 maxlevel=31  write int keys
//     e2e_saved_state DIR print 31 cas31 maxlevel   one line: saved keys: "31" = 3, ...
//
// Commands may follow one another on one line ("seed set level=31"). Exit status 1 with a
// message on a wrong argument or a store that cannot be opened for writing.
#include "engine/prefs/prefs.h"
#include "game/flow/progress.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "e2e_saved_state: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using ridge::Prefs;
    if (argc < 3)
        return Fail("usage: e2e_saved_state DIR (seed | set KEY=INT... | print KEY...)...");
    if (!Prefs::Open(std::filesystem::path(argv[1]) / Prefs::kFileName))
        return Fail(std::string("cannot save to the settings store in '") + argv[1] + "'");
    std::string mode;
    std::string printed;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "seed") {
            ridge::flow::SeedFirstRun();
            mode.clear();
        } else if (arg == "set" || arg == "print") {
            mode = arg;
        } else if (mode == "set") {
            const std::size_t eq = arg.find('=');
            int value = 0;
            const std::string_view number = eq == std::string_view::npos ? "" : arg.substr(eq + 1);
            auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
            if (eq == 0 || number.empty() || error != std::errc() ||
                end != number.data() + number.size())
                return Fail("'" + std::string(arg) + "' is not KEY=INT (a whole number)");
            Prefs::SetInt(arg.substr(0, eq), value);
        } else if (mode == "print") {
            if (!printed.empty()) printed += ", ";
            const std::string value = Prefs::HasKey(arg)
                                          ? std::to_string(Prefs::GetInt(arg, 0))
                                          : std::string("absent");
            printed += "\"" + std::string(arg) + "\" = " + value;
        } else {
            return Fail("'" + std::string(arg) + "' is no command (seed, set, print)");
        }
    }
    Prefs::Close();
    if (!printed.empty()) std::printf("saved keys: %s\n", printed.c_str());
    return 0;
}
