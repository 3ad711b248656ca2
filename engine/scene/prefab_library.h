#pragma once
/// The parsed prefab files of a world, each read and parsed once (content/prefabs/<name>.json).

#include "engine/scene/scene_file.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ridge {

class PrefabLibrary {
public:
    /// The parsed prefab `name`, read on first use; nullptr, with `error` set, when the name is
    /// refused or the file is missing or not valid JSON (failures are remembered too).
    std::shared_ptr<const SceneDocument> Get(std::string_view name, Problem& error);
    /// Adds a prefab from text under `name` (tools and tests); replaces an earlier one.
    /// Returns false, with `error` set, when the text is not valid JSON.
    bool AddFromText(std::string name, std::string_view text, Problem& error);
    /// Forgets every cached prefab.
    void Clear() { entries_.clear(); }
    /// True when the prefab has been read already (whether or not it could be parsed).
    bool IsCached(std::string_view name) const { return entries_.find(name) != entries_.end(); }

private:
    struct Entry {
        std::shared_ptr<const SceneDocument> doc;
        Problem error;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace ridge
