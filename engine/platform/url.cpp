/*
 * Vets an address and then records it or starts an external opener with it. Open passes the text
 * through CheckUrl, whose tests run in order and stop at the first failure, and appends a request
 * to the history whatever the outcome. Process ids of started openers collect in running_ until
 * Reap or WaitForAll picks up their exit status; without one of these, finished children stay as
 * zombies.
 */
#include "engine/platform/url.h"

#include "engine/core/log.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>

extern char** environ;

namespace ridge {
namespace {

// running_ stores ids as int, so a wider pid_t would be cut short there.
static_assert(std::is_same_v<pid_t, int>, "process ids are kept as int");

constexpr std::size_t kMaxUrlLength = 2048;

bool IsSchemeChar(char c, bool first) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

const std::vector<std::string_view>& AllowedUrlSchemes() {
    // Entries must be lower case, because CheckUrl lowers the scheme before comparing; its
    // messages repeat this list and need changing with it.
    static const std::vector<std::string_view> schemes = {"https", "http", "market", "tizenstore"};
    return schemes;
}

UrlCheck CheckUrl(std::string_view url) {
    UrlCheck check;
    if (url.empty()) {
        check.reason = "the address is empty";
        return check;
    }
    if (url.size() > kMaxUrlLength) {
        check.reason = "the address is longer than 2048 characters";
        return check;
    }
    for (char c : url) {
        // Accepts 0x21 to 0x7e. The cast keeps bytes above 0x7f positive where char is signed.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) {
            check.reason =
                "the address holds a space, a control character or non-ASCII text "
                "(percent-encode it)";
            return check;
        }
    }
    // The first colon ends the scheme: 'localhost:8080' yields 'localhost', which is well formed
    // and fails later at the allow-list, while ':x' and '1a:x' fail here.
    const std::size_t colon = url.find(':');
    bool schemeOk = colon != std::string_view::npos && colon > 0;
    for (std::size_t i = 0; schemeOk && i < colon; ++i)
        schemeOk = IsSchemeChar(url[i], i == 0);
    if (!schemeOk) {
        check.reason =
            "the address has no scheme (it must start with https:, http:, market: or "
            "tizenstore:)";
        return check;
    }
    for (std::size_t i = 0; i < colon; ++i)
        check.scheme += Lower(url[i]);
    const auto& allowed = AllowedUrlSchemes();
    if (std::find(allowed.begin(), allowed.end(), check.scheme) == allowed.end()) {
        check.reason = "the scheme '" + check.scheme +
                       "' is not allowed (allowed: https, http, market, tizenstore)";
        return check;
    }
    if (check.scheme == "http" || check.scheme == "https") {
        const std::string_view rest = url.substr(colon + 1);
        if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/') {
            check.reason = "a web address needs a host (" + check.scheme + "://host/...)";
            return check;
        }
    }
    check.allowed = true;
    return check;
}

// Does not wait: openers still running at this point go on by themselves.
UrlOpener::~UrlOpener() { Reap(); }

std::vector<std::string> UrlOpener::CommandFor(std::string_view url) const {
    return {program_, std::string(url)};
}

bool UrlOpener::Open(std::string_view url) {
    UrlRequest request;
    request.url = std::string(url);
    const UrlCheck check = CheckUrl(url);
    if (!check.allowed) {
        request.reason = check.reason;
        // A refused address may be of any length, so the log gets at most 200 characters.
        Log::Error("OpenURL refused '{}': {}", url.substr(0, 200), check.reason);
        requests_.push_back(std::move(request));
        return false;
    }
    request.allowed = true;
    if (!launching_) {
        Log::Info("OpenURL (recorded, not opened): {}", url);
        requests_.push_back(std::move(request));
        return true;
    }
    // The address is one argument of the opener; no shell ever sees it.
    std::vector<std::string> args = CommandFor(url);
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay unchanged until the spawn returns.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The opener gets standard input, output and error only: no log file, settings store or
    // window-system socket of ours, whether or not whoever opened them asked for close-on-exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = 0;
    // These calls return the error number themselves, which is why rc and not errno goes to
    // strerror.
    const int rc =
        program_.find('/') == std::string::npos
            ? posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ)
            : posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        request.reason = "'" + program_ + "' could not be started: " + std::strerror(rc);
        Log::Error("OpenURL '{}': {}", url, request.reason);
        requests_.push_back(std::move(request));
        return false;
    }
    request.launched = true;
    running_.push_back(pid);
    Log::Info("OpenURL: {}", url);
    requests_.push_back(std::move(request));
    return true;
}

void UrlOpener::Reap() {
    // waitpid gives 0 for a child still running, which keeps its id for the next call; ECHILD
    // means there is nothing left to collect, so the id is dropped as well.
    std::erase_if(running_, [](int pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

void UrlOpener::WaitForAll() {
    for (int pid : running_) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    running_.clear();
}

}  // namespace ridge
