#pragma once
// Helpers for the settings-store tests: temporary folders, a raw SQLite view of a settings file
// (to check what really reached the disk), and child processes that can be killed mid-write.

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ridge::test {

/// A fresh folder under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ridge-prefs-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A second, independent connection to a settings file, as another program would see it.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string());
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    /// Every row of `sql`, each column as text ("NULL" for null); throws on an SQL error.
    std::vector<std::vector<std::string>> Query(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        std::vector<std::vector<std::string>> rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                row.emplace_back(
                    t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(st, c)))
                      : "NULL");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        return rows;
    }
    /// The first column of the first row, or "" when there is none.
    std::string Scalar(const std::string& sql) {
        const auto rows = Query(sql);
        return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
    }
    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string why = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(sql + ": " + why);
        }
    }
    sqlite3* Handle() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

/// A child process whose standard output comes back through a pipe; started with posix_spawn
/// (no shell), so it can be killed at any moment.
class ChildProcess {
public:
    ChildProcess(const std::string& exe, const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<std::string> all{exe};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = ::posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            throw std::runtime_error("cannot start " + exe + ": " + std::strerror(rc));
        }
        out_ = fds[0];
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Waits for the first output, collects output for `duration` more, then kills the child with
    /// SIGKILL, reaps it and collects what it wrote before dying. Returns everything it wrote.
    /// `exitedEarly` tells whether it ended on its own before the kill.
    std::string RunThenKill(std::chrono::microseconds duration, bool& exitedEarly) {
        std::string output;
        exitedEarly = false;
        // The kill comes `duration` after the child's first line, so a loaded machine that is
        // slow to start the child still has it killed at work (waits 10 s at most for it).
        const bool atWork = WaitFor(std::chrono::steady_clock::now() + std::chrono::seconds(10),
                                    output, exitedEarly, true);
        if (atWork) WaitFor(std::chrono::steady_clock::now() + duration, output, exitedEarly, false);
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        while (Drain(output)) {
        }
        return output;
    }

private:
    /// Collects output until `deadline` (or, with `untilOutput`, until some arrived). Sets
    /// `exitedEarly` when the child closed its output. Returns whether it stopped for output.
    bool WaitFor(std::chrono::steady_clock::time_point deadline, std::string& output,
                 bool& exitedEarly, bool untilOutput) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            if (!Drain(output)) {
                exitedEarly = true;
                return false;
            }
            if (untilOutput && !output.empty()) return true;
        }
    }

    /// Reads what is available; false at end of file.
    bool Drain(std::string& output) {
        char buffer[4096];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return n < 0 && errno == EINTR;
        output.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
};

}  // namespace ridge::test
