/*
 * Prepares parts of a scene from saved and device values, through components that work
 * independently of one another. The saved hero index picks a character, the quality level picks a
 * terrain preset, and the memory size picks a texture limit. The loader starts a background load
 * and then passes its progress to a bar every frame, while the difficulty toggles react to calls.
 */
#include "game/flow/startup.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/selectable.h"
#include "game/flow/saved_keys.h"

#include <memory>

namespace ridge {

// ---------------------------------------------------------------- Loading

void Loading::Reflect(TypeInfo<Loading>& t) {
    t.field("loadingUI", &Loading::loadingUI).field("scena", &Loading::scena);
}

// Without a scene manager op_ stays null, which OnUpdate tests for. A failed operation is kept in
// op_ but gets no completion handler.
void Loading::OnStart() {
    SceneManager* scenes = world().System<SceneManager>();
    if (!scenes) return;
    op_ = scenes->LoadSceneAsync(scena);
    if (op_->failed()) return;  // the scene manager said why; this screen stays
    // This object goes with its scene, so the scene manager's event reports the end.
    auto pending = std::make_shared<bool>(true);
    // The handler can run after this component is gone, so it captures copies and not the
    // component itself.
    const std::string name = scena;
    // The shared flag makes the handler act once: loads of other scenes are ignored, and a later
    // load of the same scene is not logged again.
    scenes->sceneLoaded += [pending, name](const std::string& loaded, LoadSceneMode) {
        if (!*pending || loaded != name) return;
        *pending = false;
        Log::Info("load done: '{}'", name);
    };
}

void Loading::OnUpdate() {
    if (Slider* bar = loadingUI.Get(); bar && op_) bar->SetValueSilently(op_->progress());
}

// ---------------------------------------------------------------- vyberPostavu

void vyberPostavu::Reflect(TypeInfo<vyberPostavu>& t) {
    t.field("postavy", &vyberPostavu::postavy)
        .field("Instancovat", &vyberPostavu::Instancovat)
        .field("Ninja", &vyberPostavu::Ninja);
}

void vyberPostavu::OnCreate() {
    if (postavy.Count() == 0) {
        Log::Warn("vyberPostavu on '{}': postavy is empty; no character is placed", entity().name);
        return;
    }
    const int chosen = saved::ReadIndex(keys::postava, postavy.Count(), saved::OutOfRange::UseMin);
    Entity* character = postavy[chosen].Get();
    if (!character) {
        Log::Warn("vyberPostavu on '{}': postavy[{}] is not set", entity().name, chosen);
        return;
    }
    if (!Instancovat) {
        character->SetActive(true);
        return;
    }
    // The copy gets its name before it is switched on, because triggers recognise the hero by that
    // name. Ninja is set in this mode only; a character activated in place keeps its own name.
    Entity& copy = world().Spawn(*character, transform().position(), transform().rotation());
    copy.name = kHeroName;
    copy.SetActive(true);
    Ninja = &copy;
}

// ---------------------------------------------------------------- SelectDifficulty

void SelectDifficulty::Reflect(TypeInfo<SelectDifficulty>& t) {
    t.field("easy", &SelectDifficulty::easy)
        .field("medium", &SelectDifficulty::medium)
        .field("hard", &SelectDifficulty::hard)
        .method("SelectEasy", &SelectDifficulty::SelectEasy)
        .method("SelectMed", &SelectDifficulty::SelectMed)
        .method("SelectHard", &SelectDifficulty::SelectHard);
}

void SelectDifficulty::SelectEasy() { Select(0); }
void SelectDifficulty::SelectMed() { Select(1); }
void SelectDifficulty::SelectHard() { Select(2); }

// Each toggle that is set gets written, so the previous choice needs no tracking: 1 turns easy
// off, medium on and hard off.
void SelectDifficulty::Select(int which) {
    Toggle* toggles[] = {easy.Get(), medium.Get(), hard.Get()};
    for (int i = 0; i < 3; ++i)
        if (toggles[i]) toggles[i]->SetIsOn(i == which);
}

// ---------------------------------------------------------------- QualityScript

void QualityPreset::Reflect(RecordInfo<QualityPreset>& r) {
    r.field("BaseMapDist", &QualityPreset::BaseMapDist)
        .field("PixelErrorResolution", &QualityPreset::PixelErrorResolution)
        .field("DetailDistanceGrassStones", &QualityPreset::DetailDistanceGrassStones)
        .field("DetailDensityGrassStones", &QualityPreset::DetailDensityGrassStones)
        .field("TreeDistance", &QualityPreset::TreeDistance)
        .field("BillboardStart", &QualityPreset::BillboardStart)
        .field("DrawVegetation", &QualityPreset::DrawVegetation)
        .field("Arrays", &QualityPreset::Arrays)
        .field("HideObjects", &QualityPreset::HideObjects);
}

// Five of the arguments are plain ints, so values given in the wrong order still compile. Arrays
// and HideObjects keep their defaults, 0 and empty.
QualityPreset QualityScript::MakePreset(int baseMap, int pixelError, int detailDistance,
                                        float detailDensity, int trees, int billboards,
                                        bool vegetation) {
    QualityPreset p;
    p.BaseMapDist = baseMap;
    p.PixelErrorResolution = pixelError;
    p.DetailDistanceGrassStones = detailDistance;
    p.DetailDensityGrassStones = detailDensity;
    p.TreeDistance = trees;
    p.BillboardStart = billboards;
    p.DrawVegetation = vegetation;
    return p;
}

void QualityScript::Reflect(TypeInfo<QualityScript>& t) {
    t.field("QualityType", &QualityScript::QualityType_)
        .field("teren", &QualityScript::teren)
        .field("verylow", &QualityScript::verylow)
        .field("low", &QualityScript::low)
        .field("medium", &QualityScript::medium)
        .field("high", &QualityScript::high)
        .method("Quality", &QualityScript::Quality);
}

void QualityScript::OnStart() { Quality(); }

void QualityScript::Quality() {
    const int level = Device::QualityLevel();
    // The level indexes this array, so its order must follow QualityType: level 1 picks low. A
    // level of 4 returns before anything is touched, and the earlier settings stay.
    const QualityPreset* presets[] = {&verylow, &low, &medium, &high};
    if (level < 0 || level > 3) return;
    QualityType_ = static_cast<QualityType>(level);
    const QualityPreset& p = *presets[level];
    // The terrain's detail settings are the device's; the terrain renderer reads them.
    if (DeviceSystem* device = Device::System()) {
        TerrainDetail& d = device->terrainDetail();
        d.basemapDistance = static_cast<float>(p.BaseMapDist);
        d.heightmapPixelError = static_cast<float>(p.PixelErrorResolution);
        d.detailObjectDistance = static_cast<float>(p.DetailDistanceGrassStones);
        d.detailObjectDensity = p.DetailDensityGrassStones;
        d.treeDistance = static_cast<float>(p.TreeDistance);
        d.treeBillboardDistance = static_cast<float>(p.BillboardStart);
        d.drawTreesAndFoliage = p.DrawVegetation;
    }
    // Runs even without a device system. Objects are only switched off here, so those hidden by an
    // earlier preset stay hidden after a change of level.
    for (const Ref<Entity>& hidden : p.HideObjects)
        if (Entity* e = hidden.Get()) e->SetActive(false);
}

// ---------------------------------------------------------------- GetMemory

void GetMemory::Reflect(TypeInfo<GetMemory>& t) { t.field("memory", &GetMemory::memory); }

int GetMemory::TextureLimitFor(int megabytes) {
    // At the edges, 513 gives -1, 512 and 261 give 1, and 260 gives 2.
    if (megabytes > 512) return -1;
    return megabytes > 260 ? 1 : 2;
}

void GetMemory::OnStart() {
    memory = Device::SystemMemoryMB();
    // A result of -1 fails the test, so the device keeps its current limit.
    if (const int limit = TextureLimitFor(memory); limit >= 0) Device::SetTextureLimit(limit);
}

}  // namespace ridge
