#pragma once
/// Small components the scenes use around the main flow: the start-up loader, the spawner of
/// the chosen hero character, the difficulty toggle group, the terrain quality presets and the
/// memory-based texture limit.

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/type_registry.h"

#include <memory>
#include <string>

namespace ridge {

class Entity;
class SceneOperation;
class Slider;
class Toggle;

/// `Loading`: the start-up loader. When its scene starts it loads `scena` in the background
/// and shows the load's progress on `loadingUI` every frame until the load is done ("load done"
/// is logged once the scene has taken over).
class Loading final : public Behaviour {
public:
    /// The progress bar, 0..1.
    Ref<Slider> loadingUI;
    /// The scene to load ("Start" for the first scene of the build list).
    std::string scena = "Start";

    void OnStart() override;
    void OnUpdate() override;
    static void Reflect(TypeInfo<Loading>& t);

private:
    std::shared_ptr<SceneOperation> op_;
};

/// `vyberPostavu`: places the hero character the player chose (the saved "postava", an index
/// into `postavy`). With `Instancovat` it makes a copy of that character at this object's pose,
/// named "_Ninja" (how triggers recognise the hero), kept in `Ninja`; otherwise it activates the
/// character itself. A stored index the list does not cover is logged and the first character
/// is used.
class vyberPostavu final : public Behaviour {
public:
    /// Name of the hero copy.
    static constexpr const char* kHeroName = "_Ninja";
    List<Ref<Entity>> postavy;
    bool Instancovat = false;
    Ref<Entity> Ninja;

    void OnCreate() override;
    static void Reflect(TypeInfo<vyberPostavu>& t);
};

/// `SelectDifficulty`: three toggles of which each operation switches its own on and the two
/// others off (the saved difficulty is written by the main menu's slider).
class SelectDifficulty final : public Behaviour {
public:
    Ref<Toggle> easy;
    Ref<Toggle> medium;
    Ref<Toggle> hard;

    void SelectEasy();
    void SelectMed();
    void SelectHard();
    static void Reflect(TypeInfo<SelectDifficulty>& t);

private:
    void Select(int which);
};

/// Terrain quality levels (the engine's quality level 0..3).
enum class QualityType { VeryLow = 0, Low = 1, Medium = 2, High = 3 };

/// One terrain quality preset.
struct QualityPreset {
    /// Distance (m) beyond which the terrain uses its base map.
    int BaseMapDist = 250;
    /// Height-map error in screen pixels.
    int PixelErrorResolution = 45;
    /// Distance (m) and density (0..1) of grass and stones.
    int DetailDistanceGrassStones = 40;
    float DetailDensityGrassStones = 0.2f;
    /// Distance (m) up to which trees are drawn, and from which they are billboards.
    int TreeDistance = 200;
    int BillboardStart = 30;
    /// Whether trees and foliage are drawn.
    bool DrawVegetation = true;
    int Arrays = 0;
    /// Objects deactivated when the preset applies (empty slots are skipped).
    List<Ref<Entity>> HideObjects;

    static void Reflect(RecordInfo<QualityPreset>& r);
};

/// `QualityScript`: applies the preset of the engine's current quality level to the terrain
/// detail settings at start and on `Quality`, and hides the preset's objects. Levels outside
/// 0..3 change nothing.
class QualityScript final : public Behaviour {
public:
    QualityType QualityType_ = QualityType::Medium;
    /// The active terrain (its detail settings are the device's terrain detail values).
    Ref<Entity> teren;
    QualityPreset verylow = MakePreset(50, 55, 0, 0.0f, 0, 0, false);
    QualityPreset low = MakePreset(150, 50, 20, 0.1f, 200, 15, true);
    QualityPreset medium = MakePreset(250, 45, 40, 0.2f, 200, 30, true);
    QualityPreset high = MakePreset(250, 40, 55, 0.25f, 200, 40, true);

    /// A preset with the given values and no objects to hide.
    static QualityPreset MakePreset(int baseMap, int pixelError, int detailDistance,
                                    float detailDensity, int trees, int billboards,
                                    bool vegetation);

    void Quality();
    void OnStart() override;
    static void Reflect(TypeInfo<QualityScript>& t);
};

/// `GetMemory`: at start, the texture limit for the device's memory: above 260 MB and at most
/// 512 MB half resolution (limit 1); 260 MB or less a quarter (limit 2); above 512 MB unchanged.
class GetMemory final : public Behaviour {
public:
    /// The system memory read at start, in MB.
    int memory = 0;

    /// The texture limit for `megabytes` of memory, or -1 for "leave it alone".
    static int TextureLimitFor(int megabytes);
    void OnStart() override;
    static void Reflect(TypeInfo<GetMemory>& t);
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::QualityType, "VeryLow", "Low", "Medium", "High");
