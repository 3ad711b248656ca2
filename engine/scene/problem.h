#pragma once
/// Problems found in scene and prefab files: where exactly (file, object path, component, field)
/// and what was wrong (what was found, what would be valid).

#include <cstddef>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace ridge {

/// One problem in a file.
struct Problem {
    /// Content-relative file ("scenes/Level 1.json"), or the label of a text that was loaded.
    std::string file;
    /// Line in the file (1-based), 0 when unknown.
    int line = 0;
    /// Path of names of the object in that file ("Level/Door"); empty for file-level problems.
    std::string object;
    /// Component type, when the problem is inside a component.
    std::string component;
    /// Field, with the place inside it ("targets[2].speed"), when the problem is in a value.
    std::string field;
    /// What is wrong: what was found and what would be valid.
    std::string message;
    /// Where the file was used from, for problems inside prefabs
    /// ("in the instance 'Level/Arrow' of scenes/A.json").
    std::string context;

    /// `file:line: object 'Level/Door', component Door, field 'speed': message (context)`.
    std::string ToString() const;
};

/// The problems of one load, without repeats (a prefab used 50 times reports its faults once).
class ProblemList {
public:
    /// Adds a problem unless the same one (ignoring the context) was added before.
    void Add(Problem p);
    /// The problems in the order found.
    const std::vector<Problem>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    /// Moves every problem of `other` in.
    void Append(const ProblemList& other);

private:
    std::vector<Problem> items_;
    std::set<std::tuple<std::string, std::string, std::string, std::string, std::string>> seen_;
};

}  // namespace ridge
