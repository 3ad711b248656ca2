#pragma once
/// Opening store and web addresses.
///
/// Only addresses with an allowed scheme (https, http, market, tizenstore) pass, and only when
/// they are plain printable ASCII without spaces. An accepted address is either recorded
/// (headless runs and tests: nothing is started) or handed to the desktop's opener program
/// (`xdg-open` by default) as one element of an argument vector with posix_spawn — never
/// through a shell, so no character of the address is ever interpreted.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// The verdict on an address.
struct UrlCheck {
    bool allowed = false;
    /// Why it was refused (empty when allowed).
    std::string reason;
    /// The scheme in lower case ("https"), when one was found.
    std::string scheme;
};

/// Schemes OpenURL accepts.
const std::vector<std::string_view>& AllowedUrlSchemes();

/// Checks an address against the allow-list and the character rules.
UrlCheck CheckUrl(std::string_view url);

/// One call of Open, as recorded.
struct UrlRequest {
    std::string url;
    bool allowed = false;
    /// True when a process was started for it.
    bool launched = false;
    /// Why it was refused or could not be started.
    std::string reason;
};

/// Opens accepted addresses with an external program, or only records them.
class UrlOpener {
public:
    UrlOpener() = default;
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    /// True: start the opener program for accepted addresses. False (the default): record only.
    void SetLaunching(bool on) { launching_ = on; }
    bool launching() const { return launching_; }
    /// The program started for an address (looked up on PATH unless it contains a '/').
    void SetProgram(std::string program) { program_ = std::move(program); }
    const std::string& program() const { return program_; }

    /// The argument vector the opener is started with: {program, url}.
    std::vector<std::string> CommandFor(std::string_view url) const;

    /// Checks, records and (when launching) starts the opener. True when the address was
    /// accepted (and, when launching, the program could be started). Refusals are logged.
    bool Open(std::string_view url);

    /// Every call so far, in order.
    const std::vector<UrlRequest>& requests() const { return requests_; }
    void ClearRequests() { requests_.clear(); }

    /// Collects finished opener processes (called every frame; never blocks).
    void Reap();
    /// Waits for every started opener process to finish (tests, shutdown).
    void WaitForAll();

private:
    bool launching_ = false;
    std::string program_ = "xdg-open";
    std::vector<UrlRequest> requests_;
    std::vector<int> running_;  // process ids
};

}  // namespace ridge
