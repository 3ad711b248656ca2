/*
 * Keeps a process-wide table from behaviour names to factories, and makes a new instance per
 * Create call.
 */
#include "engine/anim/state_behaviour.h"

#include <map>

namespace ridge {
namespace {

// Built on first use, so registration during static initialisation works. The transparent
// comparator allows string_view lookups.
std::map<std::string, StateBehaviours::Factory, std::less<>>& Table() {
    static std::map<std::string, StateBehaviours::Factory, std::less<>> table;
    return table;
}

}  // namespace

void StateBehaviours::Add(std::string name, Factory factory) {
    Table()[std::move(name)] = std::move(factory);
}

std::unique_ptr<StateBehaviour> StateBehaviours::Create(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second();
}

bool StateBehaviours::Has(std::string_view name) { return Table().find(name) != Table().end(); }

}  // namespace ridge
