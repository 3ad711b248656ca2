// Opens a settings file, seeds it on its first run, then writes progress in an endless loop
// until it is killed, reporting on standard output each step that returned:
//   "B\n"     just before the store is opened;
//   "O\n"     once it is open;
//   "F\n"     after a first-run seeding: "seed0".."seed39" = 0..39 and "seeded" = 1 in one
//             commit, done when "seeded" is absent;
//   "T <n>\n" after a transaction set "round" = n, "cas5" = n, "xp" = n / 2, "zbran" = "w<n>" and
//             "swordsPole" = [n, -n] in one commit;
//   "S <n>\n" after a single write of "single" = n.
// It continues from the "round" stored in the file, so successive runs keep counting up.
// Usage: prefs_crash_child <settings file>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_array.h"

#include <cstdio>
#include <string>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

void Report(const char* line) {
    const std::size_t len = std::char_traits<char>::length(line);
    // One write() per line, below the pipe's atomic size: a line is either whole or absent.
    if (::write(STDOUT_FILENO, line, len) != static_cast<ssize_t>(len)) _exit(3);
}

void Report(char kind, int n) {
    char line[32];
    std::snprintf(line, sizeof line, "%c %d\n", kind, n);
    Report(line);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ridge;
    if (argc != 2) return 2;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
    Log::SetConsoleLevel(LogLevel::Error);
    Report("B\n");
    if (!Prefs::Open(argv[1])) return 4;
    Report("O\n");
    if (!Prefs::HasKey("seeded")) {
        Prefs::Transaction firstRun;
        for (int i = 0; i < 40; ++i)
            Prefs::SetInt("seed" + std::to_string(i), i);
        Prefs::SetInt("seeded", 1);
        if (!firstRun.Commit()) return 5;
        Report("F\n");
    }
    int n = Prefs::GetInt("round");
    // A bound in case the parent never kills us.
    for (int i = 0; i < 2'000'000; ++i) {
        ++n;
        {
            Prefs::Transaction round;
            Prefs::SetInt("round", n);
            Prefs::SetInt("cas5", n);
            Prefs::SetFloat("xp", static_cast<float>(n) / 2.0f);
            Prefs::SetString("zbran", "w" + std::to_string(n));
            const std::int32_t owned[] = {n, -n};
            PrefsArray::SetIntArray("swordsPole", owned);
            if (!round.Commit()) return 5;
        }
        Report('T', n);
        Prefs::SetInt("single", n);
        Report('S', n);
    }
    return 0;
}
