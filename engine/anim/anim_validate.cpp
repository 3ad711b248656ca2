/*
 * Collects pairs of user and clip name in a process-wide list and later checks them, along with
 * the controller files on disk, against the clip catalogue. Declarations have to come before
 * ValidateAnimationContent, which reads the list as it stands when it runs. Problems go to the
 * given stream as text lines, and load errors, missing clips and unregistered behaviours add to
 * the same count.
 */
#include "engine/anim/anim_validate.h"

#include "engine/anim/controller_asset.h"
#include "engine/anim/state_behaviour.h"
#include "engine/core/paths.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace ridge {
namespace {

// A function-local static is built on first use, so a declaration made during static
// initialisation of another file still finds a constructed list.
std::vector<std::pair<std::string, std::string>>& Declared() {
    static std::vector<std::pair<std::string, std::string>> list;
    return list;
}

void Add(std::string_view user, std::string_view name) {
    auto& list = Declared();
    std::pair<std::string, std::string> entry{std::string(user), std::string(name)};
    // The linear search keeps declaration order. The same clip name under another user is a
    // different pair and stays.
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(std::move(entry));
}

}  // namespace

void UsedClipNames::Declare(std::string_view user, std::initializer_list<std::string_view> names) {
    for (auto n : names)
        Add(user, n);
}

void UsedClipNames::Declare(std::string_view user, const std::vector<std::string>& names) {
    for (const auto& n : names)
        Add(user, n);
}

const std::vector<std::pair<std::string, std::string>>& UsedClipNames::All() { return Declared(); }

int ValidateClipNames(std::ostream& out, const ClipCatalogue& catalogue,
                      const std::vector<std::string>& usedNames, std::string_view user) {
    int problems = 0;
    for (const auto& name : usedNames) {
        if (catalogue.Find(name)) continue;
        out << catalogue.file() << ": clip '" << name << "' used by " << user
            << " is not in the catalogue\n";
        ++problems;
    }
    return problems;
}

int ValidateAnimationContent(std::ostream& out) {
    int problems = 0;
    std::vector<std::string> errors;
    // LoadContent returns an object even when reading fails, so the dereference below holds; with
    // an empty catalogue the declared names are then reported as missing too.
    std::shared_ptr<const ClipCatalogue> catalogue = ClipCatalogue::LoadContent(errors);
    for (const auto& e : errors)
        out << e << "\n";
    problems += static_cast<int>(errors.size());

    std::map<std::string, std::vector<std::string>> byUser;
    for (const auto& [user, name] : UsedClipNames::All())
        byUser[user].push_back(name);
    for (const auto& [user, names] : byUser)
        problems += ValidateClipNames(out, *catalogue, names, user);

    std::string why;
    const auto folder = paths::ResolveContent(std::string(kControllerFolder), &why);
    std::error_code ec;
    // A missing controller folder is not a problem in itself: the count from the clips is returned
    // as it is.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return problems;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration order is unspecified; sorting gives the same output from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        errors.clear();
        const std::string name = file.stem().string();
        auto asset = ControllerAsset::LoadContent(name, catalogue, errors);
        for (const auto& e : errors)
            out << e << "\n";
        problems += static_cast<int>(errors.size());
        if (!asset) {
            if (errors.empty()) {
                out << kControllerFolder << "/" << name << ".json: cannot be used\n";
                ++problems;
            }
            continue;
        }
        // Lives for one file: a behaviour named by five states gives one line, with the path of
        // the first state, and another file naming it is reported again.
        std::set<std::string> missing;
        for (const auto& layer : asset->layers)
            for (const auto& state : layer.states)
                for (const auto& b : state.behaviours)
                    if (!StateBehaviours::Has(b) && missing.insert(b).second) {
                        out << kControllerFolder << "/" << name << ".json: state '" << state.path
                            << "' names the state behaviour '" << b
                            << "', which no code registers\n";
                        ++problems;
                    }
    }
    return problems;
}

}  // namespace ridge
