// Reading content and data files whole: only regular files, only up to the limit of their kind,
// and a message that names the kind, the file and the limit.
#include "engine/core/paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace ridge {
namespace {

namespace fs = std::filesystem;

class WholeFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ridge_whole_file_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    fs::path dir_;
};

constexpr paths::FileKind kTiny{"test file", 8};

TEST_F(WholeFile, ReadsRegularFilesUpToTheLimitOfTheirKind) {
    std::string text = "old", error;
    ASSERT_TRUE(paths::ReadWholeFile(Write("eight", "12345678"), kTiny, text, error)) << error;
    EXPECT_EQ(text, "12345678");
    ASSERT_TRUE(paths::ReadWholeFile(Write("empty", ""), kTiny, text, error)) << error;
    EXPECT_EQ(text, "");
    // A link to a regular file is read like the file.
    fs::create_symlink(dir_ / "eight", dir_ / "link");
    ASSERT_TRUE(paths::ReadWholeFile(dir_ / "link", kTiny, text, error)) << error;
    EXPECT_EQ(text, "12345678");
}

TEST_F(WholeFile, RefusesWhatIsNoRegularFileOrTooLargeWithoutWaiting) {
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir_ / "zero_link");
    Write("nine", "123456789");
    fs::create_directories(dir_ / "folder");
    struct Case {
        fs::path file;
        const char* expect;
    };
    const Case cases[] = {
        {"/dev/zero", "is not a regular file"},
        {dir_ / "zero_link", "is not a regular file"},
        {dir_ / "fifo", "is not a regular file"},  // opening it must not wait for a writer
        {dir_ / "folder", "is a directory"},
        {dir_ / "nine", "is 9 bytes; the limit for test files is 8 bytes"},
        {dir_ / "missing", "cannot be opened: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string text = "untouched", error;
        EXPECT_FALSE(paths::ReadWholeFile(c.file, kTiny, text, error));
        EXPECT_EQ(text, "untouched");
        EXPECT_EQ(error.rfind("the test file '" + c.file.string() + "' ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
    EXPECT_TRUE(paths::IsMissingFile(dir_ / "missing"));
    EXPECT_FALSE(paths::IsMissingFile(dir_ / "fifo"));
}

}  // namespace
}  // namespace ridge
