// Resets and seeds the saved progress in an endless loop until it is killed, reporting on
// standard output "D\n" after each reset and "S\n" after each seeding returned.
// Usage: flow_seed_crash_child <settings file>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/flow/progress.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    using namespace ridge;
    if (argc != 2) return 2;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
    Log::SetConsoleLevel(LogLevel::Error);
    if (!Prefs::Open(argv[1])) return 4;
    for (int i = 0; i < 1'000'000; ++i) {
        flow::ResetProgress();
        if (::write(STDOUT_FILENO, "D\n", 2) != 2) return 3;
        flow::SeedFirstRun();
        if (::write(STDOUT_FILENO, "S\n", 2) != 2) return 3;
    }
    return 0;
}
