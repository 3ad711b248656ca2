/*
 * Formats problems as text and collects them without repeats, in the order first found.
 */
#include "engine/scene/problem.h"

namespace ridge {

std::string Problem::ToString() const {
    std::string out = file.empty() ? "<no file>" : file;
    if (line > 0) out += ":" + std::to_string(line);
    std::string where;
    if (!object.empty()) where += "object '" + object + "'";
    // With only component Door and field speed set, `where` becomes "component Door, field
    // 'speed'".
    if (!component.empty()) where += (where.empty() ? "component " : ", component ") + component;
    if (!field.empty()) where += (where.empty() ? "field '" : ", field '") + field + "'";
    if (!where.empty()) out += ": " + where;
    out += ": " + message;
    if (!context.empty()) out += " (" + context + ")";
    return out;
}

void ProblemList::Add(Problem p) {
    // The line is not in the key either: one fault at two lines is kept once, with the first line.
    if (!seen_.emplace(p.file, p.object, p.component, p.field, p.message).second) return;
    items_.push_back(std::move(p));
}

void ProblemList::Append(const ProblemList& other) {
    for (const Problem& p : other.items_)
        Add(p);
}

}  // namespace ridge
