// `ridgeblade validate`: every scene and prefab of a content directory, and the build list.
#include "engine/scene/validate.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "tests/support/probe_components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace ridge {
namespace {

// Runs the content validator over a fixture directory and checks both its return value and its
// printed text. ValidateIn points the content directory at the fixture, captures the output and
// splits it into lines; each test then compares those lines and the count. The last line is the
// summary, and the lines before it are the problems.
struct Report {
    int count = 0;
    std::vector<std::string> lines;
};

Report ValidateIn(const std::filesystem::path& content) {
    RegisterProbeTypes();
    // The content directory is shared by the whole process, so it is copied here and put back for
    // the tests that follow.
    const auto before = paths::ContentDirectory();
    paths::SetContentDirectory(content);
    std::ostringstream out;
    LogCapture quiet;
    Report r;
    r.count = ValidateContent(out);
    paths::SetContentDirectory(before);
    std::istringstream in(out.str());
    // getline drops the newline and yields no empty line after the last one, so the size of lines
    // is the number of printed lines.
    for (std::string line; std::getline(in, line);)
        r.lines.push_back(line);
    return r;
}

bool Has(const Report& r, const std::string& text) {
    return std::any_of(r.lines.begin(), r.lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST(Validate, GoodFixtureContentPassesWithASummary) {
    const Report r = ValidateIn(std::filesystem::path(RIDGE_TEST_FIXTURE_DIR) / "scene_content");
    EXPECT_EQ(r.count, 0) << r.lines.front();
    // Comparing the whole vector also proves that nothing but the summary was printed.
    EXPECT_EQ(r.lines, std::vector<std::string>{
                           "validate: 3 scenes, 2 prefabs, build list of 3 scenes: 0 problems"});
}

TEST(Validate, EveryProblemOfBrokenContentIsPrintedOnItsOwnLine) {
    const Report r = ValidateIn(std::filesystem::path(RIDGE_TEST_FIXTURE_DIR) / "scene_broken");
    // The extra line is the summary: 7 problems make 8 lines.
    ASSERT_EQ(r.lines.size(), static_cast<std::size_t>(r.count) + 1) << "one line per problem";
    EXPECT_TRUE(Has(r, "scenes/build.json: field 'scenes[1]': there is no scene 'Absent'"));
    EXPECT_TRUE(Has(r, "scenes/build.json: field 'scenes[2]': scene name '../Outside' is refused"));
    EXPECT_TRUE(Has(r,
                    "scenes/Broken.json:4: object 'A', component ProbeFields, field 'sped': "
                    "ProbeFields has no field 'sped'"));
    EXPECT_TRUE(Has(r,
                    "scenes/Broken.json:4: object 'A', component ProbeFields, field 'target': "
                    "no object at 'A/Nope'"));
    EXPECT_TRUE(Has(r, "prefabs/Truncated.json:2: not valid JSON at column 1"));
    // A cycle is reported once for each prefab in it, with the chain starting at that prefab, so
    // this one loop adds two problems.
    EXPECT_TRUE(Has(r, "prefab 'Loop A' would contain itself: Loop A -> Loop B -> Loop A"));
    EXPECT_TRUE(Has(r, "prefab 'Loop B' would contain itself: Loop B -> Loop A -> Loop B"));
    // Two from the build list, two from Broken.json, one from Truncated.json and two from the
    // loop.
    EXPECT_EQ(r.count, 7);
    // The totals include faulty items: the unparsable prefab is among the 3, and the absent and
    // refused names are among the build list's 3.
    EXPECT_EQ(r.lines.back(), "validate: 1 scene, 3 prefabs, build list of 3 scenes: 7 problems");
}

}  // namespace
}  // namespace ridge
