// `ridgeblade validate` checks that every ModelRenderer names a model file that can be read,
// in scenes and prefabs alike.
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/validate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ridge {
namespace {

namespace fs = std::filesystem;

// Builds a small content directory on disk, runs the validator over it and searches the printed
// report. One model is good, one is missing, one is left unnamed and one is unreadable, spread
// over a scene and a prefab. The report is split into lines so that a place and its reason must
// appear together.
TEST(ValidateModels, EveryModelRendererNamesAReadableModel) {
    RegisterEngineTypes();
    const fs::path content = fs::temp_directory_path() / "ridge-validate-models";
    // Clears what an aborted run may have left: copy_file throws if its target already exists.
    fs::remove_all(content);
    fs::create_directories(content / "scenes");
    fs::create_directories(content / "prefabs");
    fs::create_directories(content / "models");
    const fs::path fixtures = fs::path(RIDGE_TEST_FIXTURE_DIR) / "models";
    for (const char* f : {"tiny.gltf", "tiny.bin"})
        fs::copy_file(fixtures / f, content / "models" / f);
    // The temporary stream closes at the end of the statement, so the file is complete before
    // validation reads it.
    std::ofstream(content / "models" / "junk.gltf") << "not a model";
    std::ofstream(content / "scenes" / "build.json") << R"({"scenes": ["Yard"]})";
    std::ofstream(content / "scenes" / "Yard.json") << R"({"objects": [
        {"name": "Good", "components": [{"type": "ModelRenderer", "fields": {"model": "models/tiny.gltf"}}]},
        {"name": "Crowd", "children": [
            {"name": "Gone", "components": [{"type": "ModelRenderer", "fields": {"model": "models/gone.gltf"}}]}]},
        {"name": "Blank", "components": [{"type": "ModelRenderer"}]}]})";
    std::ofstream(content / "prefabs" / "Statue.json") << R"({"objects": [
        {"name": "Statue", "components": [{"type": "ModelRenderer", "fields": {"model": "models/junk.gltf"}}]}]})";

    // The content directory is a global setting, so it is put back before the checks.
    const fs::path before = paths::ContentDirectory();
    paths::SetContentDirectory(content);
    std::ostringstream out;
    int problems = 0;
    {
        LogCapture quiet;
        problems = ValidateContent(out);
    }
    paths::SetContentDirectory(before);
    fs::remove_all(content);

    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const auto has = [&](const std::string& a, const std::string& b) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
        });
    };
    // Yard gives two problems, Crowd/Gone and Blank, and Statue gives the third.
    EXPECT_EQ(problems, 3) << out.str();
    EXPECT_TRUE(has("scenes/Yard.json: object 'Crowd/Gone', component ModelRenderer, field 'model'",
                    "models/gone.gltf': no such file"))
        << out.str();
    EXPECT_TRUE(
        has("object 'Blank', component ModelRenderer, field 'model'", "names no model file"))
        << out.str();
    EXPECT_TRUE(has("prefabs/Statue.json: object 'Statue', component ModelRenderer", "junk.gltf"))
        << out.str();
    EXPECT_FALSE(has("Good", "")) << out.str();
}

}  // namespace
}  // namespace ridge
