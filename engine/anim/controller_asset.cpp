/*
 * Turns the JSON text of an animation controller into a ControllerAsset whose names are resolved
 * to indices and clip pointers, or into nullptr plus messages. Parameters are read first because
 * conditions, speeds and blend trees look them up. Each layer then gets its own LayerReader, which
 * collects states and sub-machines in one pass and links transitions in a second, so a transition
 * may name a state written later. Reading carries on after many kinds of error to report several
 * at once, but a single failure rejects the whole asset.
 */
#include "engine/anim/controller_asset.h"

#include "engine/anim/json_read.h"
#include "engine/core/paths.h"

#include <algorithm>
#include <map>

namespace ridge {
namespace {

// Notes on one state machine, kept between the two passes over a layer. States of all machines end
// up in one flat list under their full paths; these notes serve to resolve names and default
// states and are dropped with the reader.
struct Machine {
    std::string path;  // "" for the layer's top machine
    std::string where;
    std::string defaultName;
    // Points into the parsed JSON, which must outlive the reader; null when the machine has no
    // such list. The same holds for anyState.
    const Json* transitions = nullptr;
    const Json* anyState = nullptr;
    std::vector<std::string> childMachines;  // full paths
    std::vector<std::string> ownStates;      // full paths
};

// Builds a full path. An empty prefix adds no dot: "" and "Run" give "Run", while "Move" and "Run"
// give "Move.Run".
std::string Join(const std::string& prefix, const std::string& name) {
    return prefix.empty() ? name : prefix + "." + name;
}

// Fills one LayerDef from its state machine JSON. It holds references to the asset, the layer and
// the error list, and remembers the machines it has seen, so a fresh reader is needed per layer.
// Paths must be unique, and state and transition indices count, within one layer.
class LayerReader {
public:
    LayerReader(const ControllerAsset& asset, LayerDef& layer, JsonErrors& err)
        : asset_(asset), layer_(layer), err_(err) {}

    // Runs both passes and then finds the state the layer starts in. A failed first pass ends the
    // read, because states dropped there would make sound transitions look as if they named
    // nothing. The result is also false when no default state can be found.
    bool Read(const Json& machine, const std::string& where) {
        if (!ReadMachine(machine, "", where)) return false;
        bool ok = true;
        // The map is sorted by path, so the top machine (empty path) comes first, then for example
        // "Air", "Move" and "Move.Fast". This order, and the file order within each list, decides
        // the order of the layer's transitions.
        for (auto& [path, m] : machines_)
            ok &= ReadTransitions(m);
        layer_.defaultState = DefaultOf("", where);
        return ok && layer_.defaultState >= 0;
    }

private:
    // First pass: reads a machine's states and calls itself for the sub-machines, passing down the
    // path that prefixes their names. A machine enters machines_ after its content, so children
    // are there before their parent. Most errors only clear `ok`, so the rest of the machine is
    // still checked.
    bool ReadMachine(const Json& j, const std::string& path, const std::string& where) {
        if (!j.is_object()) return err_.Add(where, "must be a state machine object");
        Machine m;
        m.path = path;
        m.where = where;
        bool ok = true;
        for (const auto& [key, value] : j.items()) {
            const std::string at = where + "." + key;
            if (key == "name") continue;
            if (key == "defaultState") {
                if (value.is_string())
                    m.defaultName = value.get<std::string>();
                else
                    ok &= err_.Add(at, "must be the name of a state or sub-machine");
            } else if (key == "states") {
                if (!value.is_array()) {
                    ok &= err_.Add(at, "must be a list of states");
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i)
                    ok &= ReadState(value[i], path, at + "[" + std::to_string(i) + "]", m);
            } else if (key == "stateMachines") {
                if (!value.is_array()) {
                    ok &= err_.Add(at, "must be a list of state machines");
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i) {
                    const std::string sub = at + "[" + std::to_string(i) + "]";
                    std::string name;
                    // The parent reads the sub-machine's name, since the full path must be known
                    // before anything below it can be read. The recursive call then skips the
                    // "name" key.
                    if (!value[i].is_object() || !ReadString(value[i], "name", sub, name, err_)) {
                        ok = false;
                        continue;
                    }
                    if (!CheckName(name, sub)) {
                        ok = false;
                        continue;
                    }
                    const std::string full = Join(path, name);
                    m.childMachines.push_back(full);
                    ok &= ReadMachine(value[i], full, sub + " '" + name + "'");
                }
            } else if (key == "transitions") {
                // Only remembered here: the states it names may belong to machines that have not
                // been read yet.
                m.transitions = &value;
            } else if (key == "anyStateTransitions") {
                m.anyState = &value;
            } else {
                ok &= err_.Add(at,
                               "unknown field (valid: defaultState, states, stateMachines, "
                               "transitions, anyStateTransitions)");
            }
        }
        // States and machines share one set of names, because a transition's "to" may mean either.
        // ReadState makes the matching check, so a clash is found whichever of the two was read
        // first.
        if (machines_.count(path) || layer_.FindState(path) >= 0)
            return err_.Add(where, "the name '" + path + "' is used twice in this layer");
        machines_.emplace(path, std::move(m));
        return ok;
    }

    // Without this rule a top-level state named "Move.Run" would have the same path as state "Run"
    // of machine "Move".
    bool CheckName(const std::string& name, const std::string& where) {
        if (name.find('.') == std::string::npos) return true;
        return err_.Add(where, "name '" + name + "' must not contain '.' (dots separate paths)");
    }

    // Resolves a parameter name to its index in the asset, accepting only the listed types. It
    // returns -1 after reporting the problem; callers turn that into their own failure.
    int Param(const Json& j, const std::string& where, std::initializer_list<ParamType> allowed) {
        if (!j.is_string()) {
            err_.Add(where, "must be a parameter name");
            return -1;
        }
        const std::string name = j.get<std::string>();
        const int p = asset_.FindParameter(name);
        if (p < 0) {
            err_.Add(where, "unknown parameter '" + name + "' (declare it under parameters)");
            return -1;
        }
        const ParamType t = asset_.parameters[static_cast<std::size_t>(p)].type;
        if (std::find(allowed.begin(), allowed.end(), t) == allowed.end()) {
            err_.Add(where, "parameter '" + name + "' is a " + std::string(ParamTypeName(t)) +
                                ", which cannot be used here");
            return -1;
        }
        return p;
    }

    // Returns a pointer into the catalogue, which the asset keeps alive through its shared
    // pointer. With no catalogue every name counts as unknown. On nullptr the error has already
    // been reported.
    const Clip* ClipNamed(const Json& j, const std::string& where) {
        if (!j.is_string()) {
            err_.Add(where, "must be a clip name");
            return nullptr;
        }
        const std::string name = j.get<std::string>();
        const Clip* c = asset_.catalogue ? asset_.catalogue->Find(name) : nullptr;
        if (!c)
            err_.Add(where, "unknown clip '" + name + "' (not in " +
                                std::string(kClipCatalogueFile) + ")");
        return c;
    }

    // Reads a blend tree. The type comes first because it decides which parameter field is needed
    // and whether the children carry a threshold or a position. A wrong type, missing parameter
    // field or missing child list ends the read at once; a fault in one child does not stop the
    // others from being checked.
    bool ReadTree(const Json& j, const std::string& where, BlendTreeDef& tree) {
        if (!j.is_object()) return err_.Add(where, "must be a blend tree object");
        std::string type;
        if (!ReadString(j, "type", where, type, err_)) return false;
        bool ok = true;
        if (type == "1D") {
            tree.type = BlendTreeDef::Type::Simple1D;
            auto p = j.find("parameter");
            if (p == j.end()) return err_.Add(where, "a 1D tree needs a parameter");
            tree.paramX = Param(*p, where + ".parameter", {ParamType::Float, ParamType::Int});
            ok &= tree.paramX >= 0;
        } else if (type == "2D") {
            tree.type = BlendTreeDef::Type::Freeform2D;
            auto p = j.find("parameters");
            if (p == j.end() || !p->is_array() || p->size() != 2)
                return err_.Add(where, "a 2D tree needs parameters [x, y]");
            tree.paramX =
                Param((*p)[0], where + ".parameters[0]", {ParamType::Float, ParamType::Int});
            tree.paramY =
                Param((*p)[1], where + ".parameters[1]", {ParamType::Float, ParamType::Int});
            ok &= tree.paramX >= 0 && tree.paramY >= 0;
        } else {
            return err_.Add(where + ".type", "must be \"1D\" or \"2D\", got '" + type + "'");
        }
        auto children = j.find("children");
        if (children == j.end() || !children->is_array() || children->empty())
            return err_.Add(where, "a blend tree needs a non-empty children list");
        for (std::size_t i = 0; i < children->size(); ++i) {
            const std::string at = where + ".children[" + std::to_string(i) + "]";
            const Json& c = (*children)[i];
            if (!c.is_object()) {
                ok &= err_.Add(at, "must be an object with clip and threshold or position");
                continue;
            }
            BlendChild child;
            auto clip = c.find("clip");
            child.clip = clip == c.end() ? nullptr : ClipNamed(*clip, at + ".clip");
            if (clip == c.end()) err_.Add(at, "missing clip");
            // ClipNamed reports an unknown clip and the line above a missing one, so both cases
            // need only this test to fail the tree.
            ok &= child.clip != nullptr;
            if (auto s = c.find("speed"); s != c.end())
                ok &= ReadFloat(*s, at + ".speed", child.speed, err_);
            if (tree.type == BlendTreeDef::Type::Simple1D) {
                ok &= ReadFloatField(c, "threshold", at, child.threshold, err_);
            } else {
                Vec3 v(0);
                auto pos = c.find("position");
                if (pos == c.end() || !pos->is_array() || pos->size() != 2) {
                    ok &= err_.Add(at, "a 2D child needs position [x, y]");
                } else {
                    ok &= ReadFloat((*pos)[0], at + ".position", v.x, err_);
                    ok &= ReadFloat((*pos)[1], at + ".position", v.y, err_);
                }
                child.position = Vec2(v.x, v.y);
            }
            // A faulty child is added too, possibly with a null clip. The false result makes
            // ReadState drop the whole state, so such a tree does not reach the layer.
            tree.children.push_back(child);
        }
        // Puts 1D children in rising threshold order whatever the file order: 2, 0, 1 becomes 0,
        // 1, 2. Being stable, the sort keeps equal thresholds in file order, and it leaves 2D
        // children as written, since their thresholds are never set and so are all equal.
        std::stable_sort(
            tree.children.begin(), tree.children.end(),
            [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
        return ok;
    }

    // Reads one state and, only if all of it is valid, appends it to the layer and to the
    // machine's ownStates. `prefix` is the path of the machine that holds it.
    bool ReadState(const Json& j, const std::string& prefix, const std::string& where, Machine& m) {
        StateDef s;
        if (!j.is_object() || !ReadString(j, "name", where, s.shortName, err_)) return false;
        if (!CheckName(s.shortName, where)) return false;
        s.path = Join(prefix, s.shortName);
        const std::string at0 = where + " '" + s.shortName + "'";
        bool ok = true;
        for (const auto& [key, value] : j.items()) {
            const std::string at = at0 + "." + key;
            if (key == "name") continue;
            if (key == "tag") {
                if (value.is_string())
                    s.tag = value.get<std::string>();
                else
                    ok &= err_.Add(at, "must be text");
            } else if (key == "speed") {
                ok &= ReadFloat(value, at, s.speed, err_);
            } else if (key == "speedParameter") {
                s.speedParam = Param(value, at, {ParamType::Float, ParamType::Int});
                ok &= s.speedParam >= 0;
            } else if (key == "clip") {
                s.clip = ClipNamed(value, at);
                ok &= s.clip != nullptr;
            } else if (key == "blendTree") {
                s.hasTree = true;
                ok &= ReadTree(value, at, s.tree);
            } else if (key == "behaviours") {
                if (!value.is_array()) {
                    ok &= err_.Add(at, "must be a list of state behaviour names");
                    continue;
                }
                for (const auto& b : value) {
                    if (b.is_string())
                        s.behaviours.push_back(b.get<std::string>());
                    else
                        ok &= err_.Add(at, "must be a list of state behaviour names");
                }
            } else {
                ok &= err_.Add(at,
                               "unknown field (valid: name, tag, speed, speedParameter, clip, "
                               "blendTree, behaviours)");
            }
        }
        // Having neither is accepted: the state then has no clip, and its loop flag keeps its
        // default.
        if (s.clip && s.hasTree)
            ok &= err_.Add(at0, "a state plays a clip or a blend tree, not both");
        // This return must stay ahead of the loop lookup below, which follows the first tree
        // child's clip pointer; that pointer can be null after an error.
        if (!ok) return false;
        if (layer_.FindState(s.path) >= 0 || machines_.count(s.path))
            return err_.Add(at0, "the name '" + s.path + "' is used twice in this layer");
        // The path hash tells "Move.Idle" from "Air.Idle", while both states share the short name
        // hash of "Idle".
        s.pathHash = AnimStringToHash(s.path);
        s.shortNameHash = AnimStringToHash(s.shortName);
        s.tagHash = AnimStringToHash(s.tag);
        // A clip state loops as its clip's wrap mode says. A tree takes the answer from its first
        // child after sorting: the lowest threshold in 1D, the first one written in 2D.
        if (s.clip)
            s.loop = s.clip->Loops();
        else if (s.hasTree && !s.tree.children.empty())
            s.loop = s.tree.children.front().clip->Loops();
        m.ownStates.push_back(s.path);
        // A state's position in this list is its index in transitions and in defaultState. States
        // are only appended, so indices handed out later stay valid.
        layer_.states.push_back(std::move(s));
        return true;
    }

    /// The default state of machine `path`, following default sub-machines; -1 when it has none.
    int DefaultOf(const std::string& path, const std::string& where, int depth = 0) {
        // Each step goes to a machine further down, and the depth limit ends the search with -1
        // after 32 steps.
        auto it = machines_.find(path);
        if (it == machines_.end() || depth > 32) return -1;
        const Machine& m = it->second;
        // With no default named, the machine's first own state wins, and only without own states
        // its first sub-machine. A machine "Move" with states "Walk" and "Run" therefore starts in
        // "Move.Walk".
        if (m.defaultName.empty()) {
            if (!m.ownStates.empty()) return layer_.FindState(m.ownStates.front());
            if (!m.childMachines.empty())
                return DefaultOf(m.childMachines.front(), where, depth + 1);
            err_.Add(m.where, "a state machine needs at least one state");
            return -1;
        }
        // The default is looked up relative to this machine only; unlike Resolve, there is no
        // second try with the name as a path from the top of the layer.
        const std::string full = Join(path, m.defaultName);
        if (int s = layer_.FindState(full); s >= 0) return s;
        if (machines_.count(full)) return DefaultOf(full, where, depth + 1);
        err_.Add(m.where + ".defaultState", "no state or sub-machine '" + m.defaultName + "' here");
        return -1;
    }

    /// States a name resolves to from machine `m` (for "to" only the entered state).
    std::vector<int> Resolve(const Machine& m, const std::string& name, bool entering) {
        // The name is tried relative to the machine first, then as a path from the top of the
        // layer. Inside "Move", the name "Run" tries "Move.Run" and then "Run", so the nearer
        // state hides one at the top. The first candidate that is a state or a machine ends the
        // search.
        for (const std::string& candidate : {Join(m.path, name), name}) {
            if (int s = layer_.FindState(candidate); s >= 0) return {s};
            if (!machines_.count(candidate)) continue;
            // Entering a machine leads to its one default state. Leaving it, handled below, may
            // start from any state it contains.
            if (entering) {
                const int s = DefaultOf(candidate, m.where);
                return s >= 0 ? std::vector<int>{s} : std::vector<int>{};
            }
            std::vector<int> all;
            // The closing dot keeps machine "Move" from also matching "MoveFast.Run". States of
            // nested machines, such as "Move.Fast.Run", do match.
            const std::string prefix = candidate + ".";
            for (std::size_t i = 0; i < layer_.states.size(); ++i)
                if (layer_.states[i].path.rfind(prefix, 0) == 0) all.push_back(static_cast<int>(i));
            return all;
        }
        return {};
    }

    // Reads one condition. The parameter is resolved before the loop because its type decides
    // which comparison keys are allowed. A condition is rejected at its first error.
    bool ReadCondition(const Json& j, const std::string& where, ConditionDef& c) {
        if (!j.is_object() || !j.contains("parameter"))
            return err_.Add(where, "must be an object with a parameter");
        const std::string pname =
            j["parameter"].is_string() ? j["parameter"].get<std::string>() : "";
        c.param = asset_.FindParameter(pname);
        if (c.param < 0) return err_.Add(where + ".parameter", "unknown parameter '" + pname + "'");
        const ParamType t = asset_.parameters[static_cast<std::size_t>(c.param)].type;
        // Counts the keys other than "parameter". With "greater": 2 and "less": 5 in one object it
        // reaches 2, and the condition is refused.
        int modes = 0;
        for (const auto& [key, value] : j.items()) {
            const std::string at = where + "." + key;
            if (key == "parameter") continue;
            ++modes;
            const bool numeric = t == ParamType::Float || t == ParamType::Int;
            if (key == "is" && t == ParamType::Bool && value.is_boolean()) {
                c.mode = value.get<bool>() ? ConditionDef::Mode::If : ConditionDef::Mode::IfNot;
            } else if ((key == "greater" || key == "less") && numeric) {
                if (!ReadFloat(value, at, c.threshold, err_)) return false;
                c.mode = key == "greater" ? ConditionDef::Mode::Greater : ConditionDef::Mode::Less;
            } else if ((key == "equals" || key == "notEqual") && t == ParamType::Int &&
                       value.is_number_integer()) {
                // Whole numbers share the float threshold with the other comparisons; a float
                // holds each integer up to 16777216 exactly.
                c.threshold = static_cast<float>(value.get<int>());
                c.mode =
                    key == "equals" ? ConditionDef::Mode::Equals : ConditionDef::Mode::NotEqual;
            } else {
                return err_.Add(at, "does not suit the " + std::string(ParamTypeName(t)) +
                                        " parameter '" + pname +
                                        "' (bool: is true/false or nothing; trigger: "
                                        "nothing; float: greater/less; int: greater/less/equals/"
                                        "notEqual with an integer)");
            }
        }
        // A bool or trigger may stand alone, and the condition then keeps its default mode. A
        // number has nothing to be tested against without a comparison.
        if (modes == 0 && t != ParamType::Bool && t != ParamType::Trigger)
            return err_.Add(where,
                            "a " + std::string(ParamTypeName(t)) + " condition needs a comparison");
        if (modes > 1) return err_.Add(where, "a condition takes one comparison");
        return true;
    }

    // Second pass for one transition: reads its fields, resolves both ends from machine `m` and
    // adds it to the layer. Nothing is added unless every field and both ends are valid. `any`
    // marks an entry of anyStateTransitions, which has no source.
    bool ReadTransition(const Json& j, const std::string& where, const Machine& m, bool any) {
        if (!j.is_object()) return err_.Add(where, "must be a transition object");
        TransitionDef t;
        std::string to, from;
        if (!ReadString(j, "to", where, to, err_)) return false;
        if (!any && !ReadString(j, "from", where, from, err_)) return false;
        bool ok = true;
        for (const auto& [key, value] : j.items()) {
            const std::string at = where + "." + key;
            if (key == "to" || key == "from") {
                if (any && key == "from") ok &= err_.Add(at, "any-state transitions have no from");
            } else if (key == "conditions") {
                if (!value.is_array()) {
                    ok &= err_.Add(at, "must be a list of conditions");
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i) {
                    ConditionDef c;
                    if (ReadCondition(value[i], at + "[" + std::to_string(i) + "]", c))
                        t.conditions.push_back(c);
                    else
                        ok = false;
                }
            } else if (key == "exitTime") {
                // The key's presence alone turns the exit time on, so an exit time of 0 differs
                // from having none.
                t.hasExitTime = true;
                ok &= ReadFloat(value, at, t.exitTime, err_);
            } else if (key == "duration") {
                ok &= ReadFloat(value, at, t.duration, err_);
                if (t.duration < 0) ok &= err_.Add(at, "must not be negative");
            } else if (key == "fixedDuration" || key == "canTransitionToSelf") {
                if (!value.is_boolean())
                    ok &= err_.Add(at, "must be true or false");
                else
                    (key == "fixedDuration" ? t.fixedDuration : t.canTransitionToSelf) =
                        value.get<bool>();
            } else if (key == "offset") {
                ok &= ReadFloat(value, at, t.offset, err_);
            } else {
                ok &= err_.Add(at,
                               "unknown field (valid: from, to, conditions, exitTime, duration, "
                               "fixedDuration, offset, canTransitionToSelf)");
            }
        }
        if (!t.hasExitTime && t.conditions.empty())
            ok &= err_.Add(where,
                           "a transition needs conditions or an exit time (it would fire "
                           "every frame)");
        // Names are resolved even after a field error, so a wrong "to" or "from" is reported in
        // the same run.
        const auto targets = Resolve(m, to, true);
        if (targets.empty()) ok &= err_.Add(where + ".to", "no state or sub-machine '" + to + "'");
        std::vector<int> sources;
        if (!any) {
            sources = Resolve(m, from, false);
            if (sources.empty())
                ok &= err_.Add(where + ".from", "no state or sub-machine '" + from + "'");
        }
        if (!ok) return false;
        t.to = targets.front();
        if (any) {
            // -1 stands for no single source state. Such a transition is listed in the layer's
            // anyState and not in any state's own list.
            t.from = -1;
            // The index is taken before the push, when the list's size is still the position the
            // new transition will get. Swapping the two lines would point one past it.
            layer_.anyState.push_back(static_cast<int>(layer_.transitions.size()));
            layer_.transitions.push_back(t);
            return true;
        }
        // A source that is a machine becomes one copy per state inside it: from "Move", holding
        // "Walk" and "Run", to "Jump" adds two transitions. If the target lies inside the source
        // machine, it gets a copy leading to itself.
        for (int s : sources) {
            t.from = s;
            layer_.states[static_cast<std::size_t>(s)].transitions.push_back(
                static_cast<int>(layer_.transitions.size()));
            layer_.transitions.push_back(t);
        }
        return true;
    }

    // Links the two remembered lists of one machine, ordinary transitions before any-state ones.
    // It must run after all machines are read, since Resolve can only find what is already in the
    // layer and in machines_.
    bool ReadTransitions(const Machine& m) {
        bool ok = true;
        for (const auto& [list, any, key] :
             {std::tuple{m.transitions, false, ".transitions"},
              std::tuple{m.anyState, true, ".anyStateTransitions"}}) {
            if (!list) continue;
            const std::string where = m.where + key;
            if (!list->is_array()) {
                ok &= err_.Add(where, "must be a list of transitions");
                continue;
            }
            for (std::size_t i = 0; i < list->size(); ++i)
                ok &= ReadTransition((*list)[i], where + "[" + std::to_string(i) + "]", m, any);
        }
        return ok;
    }

    // Only read from here: its parameters and catalogue must be in place before the reader runs.
    const ControllerAsset& asset_;
    LayerDef& layer_;
    JsonErrors& err_;
    // Machines by full path; the layer's top machine has the empty key.
    std::map<std::string, Machine> machines_;
};

// Reads the parameter list into the asset in file order; a parameter's place in that list is the
// index that states, trees and conditions store. A bad entry is reported and the next one is still
// read.
bool ReadParameters(const Json& j, ControllerAsset& asset, JsonErrors& err) {
    if (!j.is_array()) return err.Add("parameters", "must be a list of parameters");
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string where = "parameters[" + std::to_string(i) + "]";
        ParameterDef p;
        std::string type;
        if (!j[i].is_object() || !ReadString(j[i], "name", where, p.name, err) ||
            !ReadString(j[i], "type", where, type, err)) {
            ok = false;
            continue;
        }
        if (type == "bool")
            p.type = ParamType::Bool;
        else if (type == "int")
            p.type = ParamType::Int;
        else if (type == "float")
            p.type = ParamType::Float;
        else if (type == "trigger")
            p.type = ParamType::Trigger;
        else {
            ok &=
                err.Add(where + ".type", "must be bool, int, float or trigger, got '" + type + "'");
            continue;
        }
        // Defaults of all types are kept as a float: true becomes 1, false 0, and an int 3 becomes
        // 3. The value must suit the type, so 2.5 for an int is refused, as is any default for a
        // trigger.
        if (auto d = j[i].find("default"); d != j[i].end()) {
            if (p.type == ParamType::Bool && d->is_boolean())
                p.defaultValue = d->get<bool>() ? 1.f : 0.f;
            else if (p.type == ParamType::Int && d->is_number_integer())
                p.defaultValue = static_cast<float>(d->get<int>());
            else if (p.type == ParamType::Float && d->is_number())
                ok &= ReadFloat(*d, where + ".default", p.defaultValue, err);
            else
                ok &= err.Add(where + ".default", "does not suit a " + type + " parameter");
        }
        if (asset.FindParameter(p.name) >= 0) {
            ok &= err.Add(where, "duplicate parameter '" + p.name + "'");
            continue;
        }
        // A parameter with a bad default is still added, so later uses of its name do not also
        // report it as unknown.
        asset.parameters.push_back(p);
    }
    return ok;
}

// Builds the layer's bone mask from a list of names. A named bone brings everything below it in
// the rig, and several names add up. The first unknown name ends the read.
bool ReadMask(const Json& j, const std::string& where, LayerDef& layer, JsonErrors& err) {
    if (!j.is_array()) return err.Add(where, "must be a list of bone names");
    // Clears the full mask that Parse sets for layers without this field, so an empty list leaves
    // no bone on.
    layer.mask.fill(false);
    for (const auto& b : j) {
        const int bone = b.is_string() ? FindHumanBone(b.get<std::string>()) : -1;
        if (bone < 0) return err.Add(where, "unknown bone " + b.dump());
        // Walks from each bone up to the root and switches the bone on if the named one is met on
        // the way. In a chain where 0 is the parent of 1 and 1 of 2, naming 1 sets 1 and 2 but not
        // 0.
        for (int i = 0; i < kHumanBoneCount; ++i)
            for (int a = i; a >= 0; a = HumanBoneParent(a))
                if (a == bone) layer.mask[static_cast<std::size_t>(i)] = true;
    }
    return true;
}

}  // namespace

// The names match the "type" words that ReadParameters accepts, so messages speak the language of
// the file.
std::string_view ParamTypeName(ParamType type) {
    switch (type) {
        case ParamType::Bool: return "bool";
        case ParamType::Int: return "int";
        case ParamType::Float: return "float";
        case ParamType::Trigger: return "trigger";
    }
    // Reached only by a value outside the enum.
    return "float";
}

// 32-bit FNV-1a over the bytes of the text, so letter case matters. The result is often negative
// once cast to int, and even an empty text gives a value other than 0 (-2128831035).
int AnimStringToHash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    // Bytes are taken as unsigned so that values above 127, as in UTF-8 text, are not
    // sign-extended and hash alike on every platform. The multiplication is meant to wrap at 32
    // bits.
    for (unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return static_cast<int>(h);
}

// Compares full paths exactly, so "Run" does not find "Move.Run". Returns -1 when there is no
// match. The reader also uses it while the list is still growing, to spot duplicates.
int LayerDef::FindState(std::string_view path) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].path == path) return static_cast<int>(i);
    return -1;
}

// Index of the parameter with exactly this name, or -1. ReadParameters refuses duplicates, so at
// most one can match.
int ControllerAsset::FindParameter(std::string_view paramName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == paramName) return static_cast<int>(i);
    return -1;
}

// Index of the layer with exactly this name, or -1.
int ControllerAsset::FindLayer(std::string_view layerName) const {
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

// Builds the asset from text. `file` only labels the messages, which are appended to `errors`.
// Text that is not valid JSON, a root that is not an object or a missing layer list ends the read
// at once; later problems are collected and still give nullptr at the end.
std::shared_ptr<const ControllerAsset> ControllerAsset::Parse(
    std::string_view text, std::string_view assetName, std::string_view file,
    std::shared_ptr<const ClipCatalogue> catalogue, std::vector<std::string>& errors) {
    auto asset = std::make_shared<ControllerAsset>();
    asset->name = std::string(assetName);
    asset->catalogue = std::move(catalogue);
    const std::string fileName(file);
    JsonErrors err{fileName, errors};
    Json root;
    if (!ParseJson(text, root, err)) return nullptr;
    if (!root.is_object()) {
        err.Add("", "a controller must be an object with parameters and layers");
        return nullptr;
    }
    bool ok = true;
    for (const auto& [key, value] : root.items())
        if (key != "parameters" && key != "layers")
            ok &= err.Add(key, "unknown field (valid: parameters, layers)");
    if (auto p = root.find("parameters"); p != root.end()) ok &= ReadParameters(*p, *asset, err);
    auto layers = root.find("layers");
    if (layers == root.end() || !layers->is_array() || layers->empty()) {
        err.Add("layers", "a controller needs a non-empty list of layers");
        return nullptr;
    }
    for (std::size_t i = 0; i < layers->size(); ++i) {
        const std::string where = "layers[" + std::to_string(i) + "]";
        const Json& lj = (*layers)[i];
        LayerDef layer;
        // A layer without a mask field drives every bone.
        layer.mask.fill(true);
        if (!lj.is_object() || !ReadString(lj, "name", where, layer.name, err)) {
            ok = false;
            continue;
        }
        const std::string at = where + " '" + layer.name + "'";
        const Json* machine = nullptr;
        for (const auto& [key, value] : lj.items()) {
            if (key == "name") continue;
            if (key == "weight") {
                ok &= ReadFloat(value, at + ".weight", layer.weight, err);
                // Weights outside 0..1 are accepted and clamped: 1.5 becomes 1.
                layer.weight = math::Clamp01(layer.weight);
            } else if (key == "ikPass") {
                if (value.is_boolean())
                    layer.ikPass = value.get<bool>();
                else
                    ok &= err.Add(at + ".ikPass", "must be true or false");
            } else if (key == "mask") {
                ok &= ReadMask(value, at + ".mask", layer, err);
            } else if (key == "stateMachine") {
                // Set aside until all fields are seen, so a missing machine can be told apart from
                // a faulty one.
                machine = &value;
            } else {
                ok &= err.Add(at + "." + key,
                              "unknown field (valid: name, weight, ikPass, mask, "
                              "stateMachine)");
            }
        }
        if (!machine) {
            ok &= err.Add(at, "missing stateMachine");
            continue;
        }
        LayerReader reader(*asset, layer, err);
        ok &= reader.Read(*machine, at + ".stateMachine");
        // Checked before the push, or the layer would find itself. Faulty layers are pushed too,
        // which lets a later layer with the same name still be reported.
        if (asset->FindLayer(layer.name) >= 0) ok &= err.Add(at, "duplicate layer name");
        asset->layers.push_back(std::move(layer));
    }
    // An asset is complete or not returned at all, so callers do not meet states with unresolved
    // clips or parameters.
    if (!ok) return nullptr;
    return asset;
}

// Loads `<assetName>.json` from the controller folder and hands its text to Parse. Each failure
// adds a message to `errors` and returns nullptr.
std::shared_ptr<const ControllerAsset> ControllerAsset::LoadContent(
    std::string_view assetName, std::shared_ptr<const ClipCatalogue> catalogue,
    std::vector<std::string>& errors) {
    const std::string rel = std::string(kControllerFolder) + "/" + std::string(assetName) + ".json";
    // The name must be a single file name inside the folder, so this test comes before the path is
    // looked up. Single dots are fine, but two in a row are refused even within a name, as in
    // "a..b".
    if (assetName.empty() || assetName.find_first_of("/\\") != std::string_view::npos ||
        assetName.find("..") != std::string_view::npos) {
        errors.push_back("controller '" + std::string(assetName) +
                         "': an asset name is a file name in " + std::string(kControllerFolder) +
                         " without folders or '..'");
        return nullptr;
    }
    std::string why;
    const auto path = paths::ResolveContent(rel, &why);
    std::string text;
    // An empty path means the lookup failed; `why` then holds the reason.
    if (path.empty()) {
        errors.push_back(rel + ": cannot be read (" + why + ")");
        return nullptr;
    }
    // Here `why` is reported as it stands, without the file name in front that the lookup error
    // above gets.
    if (!paths::ReadWholeFile(path, paths::kAnimControllerFile, text, why)) {
        errors.push_back(why);
        return nullptr;
    }
    return Parse(text, assetName, rel, std::move(catalogue), errors);
}

}  // namespace ridge
