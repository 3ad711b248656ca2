#pragma once
// Probe states and triggers for the state-machine tests: they record what the brain does to
// them in one shared journal ("enter Name", "exit Name", "act Name").
#include "engine/reflect/type_registry.h"
#include "game/ai/base_state.h"
#include "game/ai/base_trigger.h"
#include "game/ai/npc_brain.h"

#include <string>
#include <vector>

namespace ridge::ai_test {

/// What the probes saw, in order.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

/// Entries of the journal that start with `prefix`.
inline int Count(const std::string& entry) {
    int n = 0;
    for (const std::string& e : Journal())
        if (e == entry) ++n;
    return n;
}

class ProbeState : public BaseState {
public:
    /// What Reason answers.
    bool reasonResult = true;
    void Init(NpcBrain&) override { Journal().push_back("enter " + name); }
    bool Reason(NpcBrain&) override { return reasonResult; }
    void Action(NpcBrain&) override { Journal().push_back("act " + name); }
    void StateEnded(NpcBrain&) override { Journal().push_back("exit " + name); }
    static void Reflect(TypeInfo<ProbeState>& t) {
        t.base<BaseState>().field("reasonResult", &ProbeState::reasonResult);
    }
};

class ProbeCooldownState : public CooldownableState {
public:
    void Init(NpcBrain&) override {
        Journal().push_back("enter " + name);
        TriggerCooldown();
    }
    bool Reason(NpcBrain&) override { return true; }
    void Action(NpcBrain&) override { Journal().push_back("act " + name); }
    void StateEnded(NpcBrain&) override { Journal().push_back("exit " + name); }
    static void Reflect(TypeInfo<ProbeCooldownState>& t) { t.base<CooldownableState>(); }
};

/// Fires while `fire` is set; counts its initialisations and evaluations.
class ProbeTrigger : public BaseTrigger {
public:
    bool fire = false;
    int inits = 0;
    int evaluations = 0;
    void Init(NpcBrain&) override { ++inits; }
    bool Evaluate(NpcBrain&) override {
        ++evaluations;
        return fire;
    }
    static void Reflect(TypeInfo<ProbeTrigger>& t) {
        t.base<BaseTrigger>().field("fire", &ProbeTrigger::fire);
    }
};

inline void RegisterProbes() {
    TypeRegistry::Register<ProbeState>("ProbeState");
    TypeRegistry::Register<ProbeCooldownState>("ProbeCooldownState");
    TypeRegistry::Register<ProbeTrigger>("ProbeTrigger");
}

}  // namespace ridge::ai_test
