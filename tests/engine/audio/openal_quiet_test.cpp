// Opening the sound device says nothing on stderr, device or no device: what the drivers have to
// say goes to the game's log.
#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace ridge {
namespace {

TEST(OpenAlBackend, OpeningTheDeviceWritesNothingToStderr) {
    std::string path =
        (std::filesystem::temp_directory_path() / "ridge-audio-stderr-XXXXXX").string();
    const int capture = ::mkstemp(path.data());
    ASSERT_GE(capture, 0);
    std::fflush(stderr);
    const int savedStderr = ::dup(STDERR_FILENO);
    ::dup2(capture, STDERR_FILENO);
    std::string error;
    bool opened = false;
    {
        LogCapture log;
        opened = CreateOpenAlBackend(&error) != nullptr;
    }
    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);
    ::close(capture);
    std::ifstream in(path);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ::unlink(path.c_str());
    EXPECT_EQ(written, "") << (opened ? "a device was opened" : "no device: " + error);
}

}  // namespace
}  // namespace ridge
