// Device services: addresses, configuration values, memory, quality, screenshots.
#include "engine/platform/device.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace ridge {
namespace {

namespace fs = std::filesystem;

/// A scratch folder removed at the end of the test.
struct TempDir {
    // This folder is deleted with its contents when the object goes out of scope, so files that a
    // test needs must be read before then.
    fs::path path;
    explicit TempDir(const std::string& name) {
        // The steady clock's tick count is added to the name so that repeated runs with the same
        // name do not meet in one folder.
        path = fs::temp_directory_path() /
               (name + "_" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(path);
    }
    ~TempDir() {
        // The error_code overload is used because an exception leaving a destructor would end the
        // whole test program. A failed removal is ignored.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A file that is missing or cannot be opened gives an empty string, so a recorder that did not run
// shows up as a failed comparison or a failed non-empty check.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

ContentConfig ShippedConfig() {
    ContentConfig c;
    std::string error;
    // EXPECT is used because ASSERT needs a function returning void. After a failed load the test
    // goes on with whatever the configuration then holds.
    EXPECT_TRUE(c.Load(fs::path(RIDGE_TEST_CONTENT_DIR) / "config.json", &error)) << error;
    return c;
}

TEST(OpenUrl, OnlyAllowListedSchemesAndPlainAddressesPass) {
    // The reason is a fragment to search for in the checker's message, not the full text.
    struct Case {
        std::string url;
        bool allowed;
        const char* reason;
    };
    // Four addresses pass and fourteen are refused. The upper-case HTTP row shows that the scheme
    // is compared without regard to case, and "1http" that a scheme cannot begin with a digit. The
    // last address is 18 + 2100 = 2118 characters, over the limit of 2048.
    const Case cases[] = {
        {"https://store.example/details?id=a.b", true, ""},
        {"HTTP://Store.Example/x", true, ""},
        {"market://details?id=com.ridgeblade.other", true, ""},
        {"tizenstore://ProductDetail/000123", true, ""},
        {"file:///etc/passwd", false, "the scheme 'file' is not allowed"},
        {"javascript:alert(1)", false, "the scheme 'javascript' is not allowed"},
        {"ftp://files.example/", false, "the scheme 'ftp' is not allowed"},
        {"xdg-open://x", false, "is not allowed"},
        {"", false, "empty"},
        {"--help", false, "has no scheme"},
        {"//host/path", false, "has no scheme"},
        {"1http://x.example", false, "has no scheme"},
        {"https://a.example/a b", false, "space"},
        {"https://a.example/\n", false, "control character"},
        {"https://a.example/\xc3\xa9", false, "non-ASCII"},
        {"https:/a.example", false, "needs a host"},
        {"https:///etc", false, "needs a host"},
        {"https://a.example/" + std::string(2100, 'a'), false, "longer than 2048"},
    };
    World world;
    DeviceSystem& device = world.AddSystem<DeviceSystem>(ShippedConfig());
    LogCapture log;
    for (const Case& c : cases) {
        const UrlCheck check = CheckUrl(c.url);
        EXPECT_EQ(check.allowed, c.allowed) << c.url;
        // An empty fragment is found at position 0 of whatever text there is, so for the accepted
        // rows this check cannot fail.
        EXPECT_NE(check.reason.find(c.reason), std::string::npos)
            << c.url << " -> " << check.reason;
        // The result is the verdict of the check, not proof of a launch: headless, an accepted
        // address still returns true.
        EXPECT_EQ(device.OpenURL(c.url), c.allowed) << c.url;
    }
    // Headless (the default) nothing is started; every call is recorded with its verdict.
    const auto& requests = device.urlOpener().requests();
    // This has to stop the test on a mismatch, because the loop below uses the same index for
    // requests and cases.
    ASSERT_EQ(requests.size(), std::size(cases));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].allowed, cases[i].allowed) << cases[i].url;
        EXPECT_FALSE(requests[i].launched);
    }
    // One error for each of the fourteen refused rows. The direct CheckUrl calls above add none,
    // so the message comes from OpenURL.
    EXPECT_EQ(log.Count("OpenURL refused", LogLevel::Error), 14);
}

/// A stand-in for the desktop opener that writes its argument count and arguments to a file.
fs::path WriteRecorder(const fs::path& dir) {
    const fs::path script = dir / "opener";
    // printf repeats its format for each argument, so the file holds the argument count on the
    // first line and then one argument per line. The stream is a temporary and closes at the end
    // of the statement, so the script is complete before it can be run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '"
                          << (dir / "args").string() << "'\n";
    // A newly written file normally lacks the execute bit, and without it the script could not be
    // started as a program.
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

TEST(OpenUrl, AddressIsOneArgumentAndNeverReachesAShell) {
    TempDir dir("ridge_openurl");
    UrlOpener opener;
    opener.SetProgram(WriteRecorder(dir.path).string());
    // Launching is off by default. Without this call Open would just record the request and the
    // recorder would not run.
    opener.SetLaunching(true);
    const std::string d = dir.path.string();
    // Every shell metacharacter here is printable ASCII, so the address itself is accepted.
    const std::string url = "https://evil.example/?a=1;touch${IFS}" + d + "/p1&b=`touch${IFS}" + d +
                            "/p2`$(touch${IFS}" + d + "/p3)|x'\"<>*";
    ASSERT_TRUE(opener.Open(url));
    // The program runs as a separate process, so its output file can be relied on only after this
    // wait.
    opener.WaitForAll();
    // The leading 1 is the argument count. Had the address been split at some character, the count
    // would be higher and the text would be spread over more lines.
    EXPECT_EQ(ReadFile(dir.path / "args"), "1\n" + url + "\n");
    for (const char* p : {"p1", "p2", "p3"})
        EXPECT_FALSE(fs::exists(dir.path / p)) << p;
    // The command is a list of the program and the address, with no shell and no quoting in
    // between.
    EXPECT_EQ(opener.CommandFor(url), (std::vector<std::string>{opener.program(), url}));
    ASSERT_EQ(opener.requests().size(), 1u);
    EXPECT_TRUE(opener.requests()[0].launched);

    // A refused address starts nothing at all.
    fs::remove(dir.path / "args");
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    // Waiting gives a wrongly started program time to write its file, so that the next check would
    // notice it.
    opener.WaitForAll();
    EXPECT_FALSE(fs::exists(dir.path / "args"));

    // A missing program is an error, not a crash.
    opener.SetProgram((dir.path / "missing").string());
    LogCapture log;
    // The failure to start reaches the caller as the return value, although the address itself is
    // acceptable.
    EXPECT_FALSE(opener.Open("https://ok.example/"));
    EXPECT_TRUE(log.Contains("could not be started"));
}

TEST(OpenUrl, TheOpenerInheritsNoDescriptorButTheStandardThree) {
    TempDir dir("ridge_openurl_fds");
    // A descriptor some library opened without close-on-exec.
    const fs::path marker = dir.path / "leak-marker";
    std::ofstream(marker) << "x";
    // O_CLOEXEC is left out on purpose: this descriptor would survive into the started program
    // unless the opener closes it or marks it.
    const int leaky = ::open(marker.c_str(), O_RDONLY);
    ASSERT_GE(leaky, 0);
    const fs::path script = dir.path / "list-fds.sh";
    // $$ is the process id of the script's own shell, so the loop lists the descriptors that shell
    // holds, and readlink turns each into the path of the open file.
    std::ofstream(script) << "#!/bin/sh\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done > '"
                          << (dir.path / "fds").string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    UrlOpener opener;
    opener.SetProgram(script.string());
    opener.SetLaunching(true);
    ASSERT_TRUE(opener.Open("https://ok.example/"));
    opener.WaitForAll();
    ::close(leaky);
    const std::string fds = ReadFile(dir.path / "fds");
    // An empty list would let the next check pass without proving anything, so the script must
    // have written something.
    EXPECT_FALSE(fds.empty());
    EXPECT_EQ(fds.find("leak-marker"), std::string::npos) << fds;
}

TEST(OpenUrl, DesktopOpensStorePagesOnTheWeb) {
    TempDir dir("ridge_openurl_store");
    World world;
    DeviceSystem& device = world.AddSystem<DeviceSystem>(ShippedConfig());
    device.urlOpener().SetProgram(WriteRecorder(dir.path).string());
    device.urlOpener().SetLaunching(true);
    ASSERT_TRUE(device.OpenURL(device.StorePageAddress("com.ridgeblade.other")));
    device.urlOpener().WaitForAll();
    // The program receives one argument, and it is an https address rather than one with the
    // market scheme.
    EXPECT_EQ(ReadFile(dir.path / "args"),
              "1\nhttps://store.ridgeblade.example/details?id=com.ridgeblade.other\n");
}

TEST(DeviceConfig, IdentifierAndAddressesComeFromTheContentFile) {
    World world;
    DeviceSystem& device = world.AddSystem<DeviceSystem>(ShippedConfig());
    EXPECT_EQ(device.applicationIdentifier(), "com.ridgeblade.game");
    EXPECT_EQ(device.OwnStorePageAddress(), "market://details?id=com.ridgeblade.game");
    // Every configured address is one OpenURL accepts.
    int addresses = 0;
    // The keys are found by pattern, so an address added later under "store." is checked without
    // changing this test. The rfind call with position 0 is a test for the prefix.
    for (const std::string& key : device.config().Keys())
        if (key.rfind("store.", 0) == 0 && key.find("Address") != std::string::npos) {
            ++addresses;
            // An x is appended so that an address meant as a prefix is checked with something
            // after it.
            EXPECT_TRUE(CheckUrl(device.Address(key) + "x").allowed) << key;
        }
    // If the key pattern stopped matching, the loop would check nothing and still pass. This lower
    // bound prevents that.
    EXPECT_GE(addresses, 5);
    LogCapture log;
    // A missing address gives an empty string and a logged error that names the key. CheckUrl
    // refuses an empty string, so such an address cannot be opened by accident.
    EXPECT_EQ(device.Address("store.fanClubAddress"), "");
    EXPECT_TRUE(log.Contains("'store.fanClubAddress' is missing"));
}

TEST(DeviceConfig, DottedKeysAndWrongKindsFallBack) {
    ContentConfig c;
    std::string error;
    ASSERT_TRUE(c.Parse(R"({"a": {"b": {"c": 3}}, "s": "x", "f": 1.5, "on": true, "list": [1]})",
                        "test.json", &error))
        << error;
    EXPECT_EQ(c.Int("a.b.c", 0), 3);
    // Lists are not kept as values, so the key counts as absent even though the file contains it.
    EXPECT_FALSE(c.Has("list"));
    LogCapture log;
    // A value of the wrong kind is not converted: the caller's fallback comes back, and the log
    // names the file, the key and what was expected.
    EXPECT_EQ(c.Int("s", 7), 7);
    EXPECT_TRUE(log.Contains("configuration test.json: 's' holds text, expected a whole number"));
    // 1.5 is not rounded or cut to 1. The fallback 2 differs from 1, so the two outcomes can be
    // told apart.
    EXPECT_EQ(c.Int("f", 2), 2);
    EXPECT_TRUE(log.Contains("'f' is 1.5, expected a whole number"));
    EXPECT_EQ(c.String("on", "d"), "d");
    EXPECT_EQ(c.Number("f", 0), 1.5);
    EXPECT_TRUE(c.Bool("on", false));
    EXPECT_EQ(c.String("missing", "fallback"), "fallback");
    EXPECT_FALSE(c.Parse("[1, 2]", "list.json", &error));
    EXPECT_NE(error.find("list.json: the file must hold an object"), std::string::npos);
    EXPECT_FALSE(c.Parse("{", "broken.json", &error));
    EXPECT_NE(error.find("broken.json: not valid JSON"), std::string::npos);
    // Two failed parses came before this, one of valid JSON of the wrong shape and one of broken
    // JSON, and both left the earlier values in place.
    EXPECT_EQ(c.Int("a.b.c", 0), 3) << "a failed parse leaves the values";
}

TEST(DeviceMemory, ReadFromMeminfoOrOverridden) {
    struct Case {
        const char* text;
        std::optional<int> mb;
    };
    // Kilobytes are divided by 1024 and the fraction dropped: 16318480 / 1024 is just over 15936.
    // MemTotal need not be the first line, but it must have a number and the unit kB, otherwise
    // there is no result.
    const Case cases[] = {
        {"MemTotal:       16318480 kB\nMemFree: 1 kB\n", 15936},
        {"Other: 5 kB\nMemTotal: 524288 kB\n", 512},
        {"MemFree: 1000 kB\n", std::nullopt},
        {"MemTotal: lots\n", std::nullopt},
        {"MemTotal: 1024 MB\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseMemTotalMB(c.text), c.mb) << c.text;

    World world;
    DeviceSystem& device = world.AddSystem<DeviceSystem>(ContentConfig{});
    // No override is set yet, so this is the memory of the machine that runs the test, and only
    // its sign can be checked.
    EXPECT_GT(device.systemMemoryMB(), 0);
    device.OverrideSystemMemoryMB(256);
    // The static call reaches the same system that was overridden through the object.
    EXPECT_EQ(Device::SystemMemoryMB(), 256);
    // Zero is not a memory size here: it removes the override and brings back the measured value.
    device.OverrideSystemMemoryMB(0);
    EXPECT_NE(device.systemMemoryMB(), 256);
}

TEST(DeviceSettings, QualityTextureResolutionAndQuit) {
    World world;
    DeviceSystem& device = world.AddSystem<DeviceSystem>(ShippedConfig());
    EXPECT_EQ(Device::QualityLevel(), 3);
    LogCapture log;
    // Out-of-range levels are moved to the nearest end and not refused: 9 becomes 5 and -1 becomes
    // 0, with one warning each.
    Device::SetQualityLevel(9);
    EXPECT_EQ(device.qualityLevel(), 5);
    EXPECT_EQ(device.qualityName(), "Ultra");
    Device::SetQualityLevel(-1);
    EXPECT_EQ(device.qualityLevel(), 0);
    EXPECT_EQ(log.Count("outside 0..5", LogLevel::Warn), 2);
    Device::SetTextureLimit(2);
    EXPECT_EQ(Device::TextureLimit(), 2);
    // The texture limit is held at its upper end in the same way, 7 becoming 3.
    Device::SetTextureLimit(7);
    EXPECT_EQ(Device::TextureLimit(), 3);

    device.terrainDetail().drawTreesAndFoliage = false;
    EXPECT_FALSE(device.terrainDetail().drawTreesAndFoliage);
    Device::SetKeepAwake(true);
    EXPECT_TRUE(device.keepAwake());

    // The serial tells a reader that a new request has arrived, even if it asks for the same size
    // again. The test compares against its starting value and does not assume what that is.
    const auto before = device.requestedResolution().serial;
    Device::SetResolution(1280, 720, false);
    EXPECT_EQ(device.requestedResolution().serial, before + 1);
    // The requested width is visible at once, before a window has reported its size.
    EXPECT_EQ(Device::ScreenWidth(), 1280);
    Device::SetResolution(10, 10, false);
    // A refused size leaves the serial alone, so nobody acts on it.
    EXPECT_EQ(device.requestedResolution().serial, before + 1);
    EXPECT_TRUE(log.Contains("SetResolution(10, 10) refused"));
    // A size reported from outside replaces the requested one: the height goes from 720 to 1080.
    device.ReportScreenSize(1920, 1080);
    EXPECT_EQ(Device::ScreenHeight(), 1080);

    EXPECT_FALSE(device.quitRequested());
    // Quit sets a flag to be read later. It does not end the process, or the test could not go on.
    Device::Quit();
    EXPECT_TRUE(device.quitRequested());
}

/// Notes the focus it hears, after the services' callback.
std::vector<std::string>* gHeard = nullptr;
// Add creates the component without arguments, so it finds the test's list through the global
// pointer.
class FocusNote : public Behaviour {
public:
    void OnApplicationFocus(bool focused) override {
        if (gHeard) gHeard->push_back(focused ? "component gained" : "component lost");
    }
};

TEST(DeviceSettings, OnlyAChangeOfFocusIsToldFirstToServicesThenToComponents) {
    World world;
    DeviceSystem& device = world.AddSystem<DeviceSystem>(ShippedConfig());
    std::vector<std::string> heard;
    gHeard = &heard;
    world.CreateEntity("listener").Add<FocusNote>();
    // Services and components write to the same list, which is what makes their order visible.
    device.focusChanged += [&](bool f) { heard.push_back(f ? "service gained" : "service lost"); };
    // The focus is held from the start, so the first call below, which sets it to true, is not a
    // change.
    EXPECT_TRUE(Device::HasFocus());
    device.SetFocused(world, true);  // no change
    device.SetFocused(world, false);
    device.SetFocused(world, false);  // minimised after losing the focus: no second loss
    EXPECT_FALSE(Device::HasFocus());
    device.SetFocused(world, true);
    // The list is a local of this test, so the pointer is cleared before the list goes away.
    gHeard = nullptr;
    // Four calls contain two real changes, and each gives two entries, with the service ahead of
    // the component.
    EXPECT_EQ(heard, (std::vector<std::string>{"service lost", "component lost", "service gained",
                                               "component gained"}));
}

TEST(DeviceFacade, WithoutServicesRequestsAreDroppedAndReported) {
    World world;
    LogCapture log;
    // The address is acceptable, so the refusal comes from the missing system alone. Each of the
    // two calls logs one error and neither crashes.
    EXPECT_FALSE(Device::OpenURL("https://ok.example/"));
    Device::Quit();
    EXPECT_EQ(log.Count("the device services are not installed", LogLevel::Error), 2);
}

// ---------------------------------------------------------------- screenshots

TEST(Screenshots, NamesStayInsideTheScreenshotFolder) {
    TempDir dir("ridge_shots");
    paths::SetDataDirectory(dir.path);
    struct Case {
        const char* name;
        const char* file;  // nullptr: refused
    };
    // A name without an extension gets ".png". Both kinds of slash are refused, as are a leading
    // dot, an empty name and control characters, so a name cannot lead to another folder.
    const Case cases[] = {
        {"ScreenShot-1280X720-0.png", "ScreenShot-1280X720-0.png"},
        {"screen1", "screen1.png"},
        {"../escape.png", nullptr},
        {"a/b.png", nullptr},
        {"a\\b.png", nullptr},
        {".hidden.png", nullptr},
        {"", nullptr},
        {"bad\x01.png", nullptr},
    };
    for (const Case& c : cases) {
        std::string error;
        auto path = ScreenshotPath(c.name, &error);
        if (c.file) {
            // The path is dereferenced on the next line, so a missing one must stop the test here.
            ASSERT_TRUE(path) << c.name << ": " << error;
            EXPECT_EQ(*path, dir.path / "screenshots" / c.file);
        } else {
            EXPECT_FALSE(path) << c.name;
            EXPECT_NE(error.find("refused"), std::string::npos);
        }
    }

    World world;
    DeviceSystem& device = world.AddSystem<DeviceSystem>(ContentConfig{});
    // One frame is run first so that the frame number stored with the request can be checked
    // against 1 and not a starting value.
    world.Frame(1.0 / 60);
    EXPECT_TRUE(Device::CaptureScreenshot("screen1"));
    EXPECT_FALSE(Device::CaptureScreenshot("../screen2"));
    // Of the two requests only the accepted one is queued. The refused name leaves no entry
    // behind.
    ASSERT_EQ(device.pendingScreenshots().size(), 1u);
    EXPECT_EQ(device.pendingScreenshots()[0].frame, 1);
    // Taking the requests hands them over and empties the queue, so a request is not carried out
    // twice.
    const auto taken = device.TakeScreenshotRequests();
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_TRUE(device.pendingScreenshots().empty());
    // The data directory is shared by the whole process. It is reset so that later tests do not
    // use a folder that is about to be deleted.
    paths::SetDataDirectory({});
}

TEST(Screenshots, PngHoldsThePixelsTopRowFirst) {
    TempDir dir("ridge_png");
    // Two rows as OpenGL reads them back: the bottom row (blue) first.
    const std::vector<std::uint8_t> bottomUp = {0,   0, 255, 255, 0, 0,   255, 255,
                                                255, 0, 0,   255, 0, 255, 0,   128};
    const fs::path file = dir.path / "shots" / "a.png";
    std::string error;
    // The flag says that the rows come bottom first and must be swapped. The call also creates the
    // "shots" folder, which does not exist yet.
    ASSERT_TRUE(WritePng(file, 2, 2, bottomUp, true, &error)) << error;
    EXPECT_FALSE(fs::exists(dir.path / "shots" / "a.png.partial"));
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes the result 2 x 2 x 4 = 16 bytes whatever the file holds, which
    // the copy below depends on.
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    const std::vector<std::uint8_t> read(px, px + 16);
    stbi_image_free(px);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    // The rows have changed places while the pixels within a row keep their order: red and green
    // come first. The alpha of 128 shows that transparency is kept.
    const std::vector<std::uint8_t> topDown = {255, 0, 0,   255, 0, 255, 0,   128,
                                               0,   0, 255, 255, 0, 0,   255, 255};
    EXPECT_EQ(read, topDown);

    // 3 x 2 pixels of 4 bytes need 24 bytes, and the buffer has 16. The sizes are compared before
    // pixels are read past its end.
    EXPECT_FALSE(WritePng(file, 3, 2, bottomUp, false, &error));
    EXPECT_NE(error.find("16 bytes of pixels for 3 x 2 RGBA (expected 24)"), std::string::npos);
    // The byte count fits here, since 0 x 2 x 4 is 0, so the zero width has to be refused for
    // itself.
    EXPECT_FALSE(WritePng(file, 0, 2, {}, false, &error));
}

}  // namespace
}  // namespace ridge
