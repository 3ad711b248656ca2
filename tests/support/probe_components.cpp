/*
 * Gives tests small components whose behaviour can be observed from outside. ProbeFields and
 * ProbeRecord expose their members to reflection, and ProbeLifecycle writes each lifecycle call
 * into a journal shared by all instances. ProbeSceneCloser unloads the scene it lives in, either
 * when close is called or from a sequence of its own, and writes to the same journal, so the order
 * of its steps and the lifecycle calls can be read from one list. RegisterProbeTypes must run
 * before these components can be created by name.
 */
#include "tests/support/probe_components.h"

#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_types.h"

namespace ridge {

void ProbeRecord::Reflect(RecordInfo<ProbeRecord>& r) {
    r.field("count", &ProbeRecord::count)
        .field("weight", &ProbeRecord::weight)
        .field("label", &ProbeRecord::label)
        .field("target", &ProbeRecord::target);
}

void ProbeFields::Reflect(TypeInfo<ProbeFields>& t) {
    t.field("count", &ProbeFields::count)
        .field("small", &ProbeFields::small)
        .field("speed", &ProbeFields::speed)
        .field("precise", &ProbeFields::precise)
        .field("flag", &ProbeFields::flag)
        .field("text", &ProbeFields::text)
        .field("mode", &ProbeFields::mode)
        .field("level", &ProbeFields::level)
        .field("size", &ProbeFields::size)
        .field("offset", &ProbeFields::offset)
        .field("weights", &ProbeFields::weights)
        .field("turn", &ProbeFields::turn)
        .field("tint", &ProbeFields::tint)
        .field("layers", &ProbeFields::layers)
        .field("target", &ProbeFields::target)
        .field("watcher", &ProbeFields::watcher)
        .field("anchor", &ProbeFields::anchor)
        .field("spawn", &ProbeFields::spawn)
        .field("numbers", &ProbeFields::numbers)
        .field("words", &ProbeFields::words)
        .field("switches", &ProbeFields::switches)
        .field("targets", &ProbeFields::targets)
        .field("record", &ProbeFields::record)
        .field("records", &ProbeFields::records);
}

// One list for the whole process, made on first use. It outlives the probes, so their "Destroy"
// entries can still be read, but nothing here empties it: entries from an earlier test stay until
// someone clears them.
std::vector<std::string>& ProbeLifecycle::Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void ProbeLifecycle::OnCreate() {
    // Records what is already visible during OnCreate: the peer's label, if the reference resolves
    // by then, and the position. With no peer, peerLabelAtCreate keeps its initial value.
    if (const ProbeLifecycle* p = peer.Get()) peerLabelAtCreate = p->label;
    positionAtCreate = transform().position();
    Journal().push_back("Create:" + label);
}
void ProbeLifecycle::OnEnable() { Journal().push_back("Enable:" + label); }
void ProbeLifecycle::OnStart() { Journal().push_back("Start:" + label); }
void ProbeLifecycle::OnDisable() { Journal().push_back("Disable:" + label); }
void ProbeLifecycle::OnDestroy() { Journal().push_back("Destroy:" + label); }

void ProbeLifecycle::Reflect(TypeInfo<ProbeLifecycle>& t) {
    // Only the inputs are reflected. The values recorded in OnCreate are results, to be read
    // directly from the component.
    t.field("label", &ProbeLifecycle::label).field("peer", &ProbeLifecycle::peer);
}

void ProbeSceneCloser::close() {
    SceneManager& scenes = InstallSceneManager(world());
    scenes.UnloadSceneAsync(scenes.SceneNameOf(entity()));
    // Still alive here: the unload takes effect at the end of the frame.
    ++closeCalls;
    // Since the unload waits for the end of the frame, this entry comes before the "Disable" and
    // "Destroy" entries of probes in the closed scene.
    ProbeLifecycle::Journal().push_back("Closer:closed");
}

void ProbeSceneCloser::OnStart() {
    if (closeInSequence) StartSequence(CloseSequence());
}

Task ProbeSceneCloser::CloseSequence() {
    // With waitFrames at 2 the scene is closed after two waits; at zero or below the loop is
    // skipped and it closes at once.
    for (int i = 0; i < waitFrames; ++i)
        co_await NextFrame();
    close();
    co_await NextFrame();
    // Reached only if the sequence is resumed after its own scene was closed, so the presence or
    // absence of this entry shows whether it outlived the unload.
    ProbeLifecycle::Journal().push_back("Closer:resumed");
}

void ProbeSceneCloser::Reflect(TypeInfo<ProbeSceneCloser>& t) {
    // close is reflected as a method so that it can also be called by name, without the sequence.
    t.field("closeInSequence", &ProbeSceneCloser::closeInSequence)
        .field("waitFrames", &ProbeSceneCloser::waitFrames)
        .method("close", &ProbeSceneCloser::close);
}

// ProbeRecord is not registered here, because it is a record held inside ProbeFields and not a
// component.
void RegisterProbeTypes() {
    RegisterSceneTypes();
    TypeRegistry::Register<ProbeFields>("ProbeFields");
    TypeRegistry::Register<ProbeLifecycle>("ProbeLifecycle");
    TypeRegistry::Register<ProbeSceneCloser>("ProbeSceneCloser");
}

}  // namespace ridge
