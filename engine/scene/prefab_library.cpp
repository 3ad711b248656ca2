/*
 * Caches the outcome of each prefab load by name, failures included: a file that failed is not
 * read again, and its stored problem is handed out on each later Get until the entry is replaced
 * or cleared.
 */
#include "engine/scene/prefab_library.h"

namespace ridge {

std::shared_ptr<const SceneDocument> PrefabLibrary::Get(std::string_view name, Problem& error) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        Entry e;
        e.doc = LoadSceneDocument(SceneDocument::Kind::Prefab, name, e.error);
        it = entries_.emplace(std::string(name), std::move(e)).first;
    }
    // On success `error` keeps whatever the caller had in it, so test the returned pointer.
    if (!it->second.doc) error = it->second.error;
    return it->second.doc;
}

bool PrefabLibrary::AddFromText(std::string name, std::string_view text, Problem& error) {
    Entry e;
    e.doc = ParseSceneDocument(SceneDocument::Kind::Prefab, name,
                               DocumentPath(SceneDocument::Kind::Prefab, name), std::string(text),
                               e.error);
    const bool ok = e.doc != nullptr;
    if (!ok) error = e.error;
    entries_[std::move(name)] = std::move(e);
    return ok;
}

}  // namespace ridge
