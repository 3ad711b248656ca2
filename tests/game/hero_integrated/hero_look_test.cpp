// The integrated hero's look: the saved character ("postava" 0 Ranger, 1 Warden) picks which
// model draws the hero, and that model is bound to the hero's own rig, so it stands and moves
// where the hero does.

#include "engine/prefs/prefs.h"
#include "engine/render/model_renderer.h"
#include "game/flow/saved_keys.h"
#include "tests/game/hero_integrated/ctrl_sim.h"

#include <gtest/gtest.h>

namespace ridge::hero_ctrl_test {
namespace {

TEST(HeroLook, TheChosenCharactersModelDrawsTheHeroOnItsRig) {
    struct Case {
        int postava;
        const char* shown;
        const char* hidden;
        const char* model;
    };
    for (const Case& c : {Case{0, "Ranger", "Warden", "models/characters/ranger.gltf"},
                          Case{1, "Warden", "Ranger", "models/characters/warden.gltf"}}) {
        SCOPED_TRACE(c.shown);
        Prefs::OpenInMemory();
        saved::Set(keys::postava, c.postava);
        CtrlSim s;
        Transform* shown = s.t().Find(c.shown);
        Transform* hidden = s.t().Find(c.hidden);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(hidden, nullptr);
        EXPECT_TRUE(shown->entity().activeInHierarchy());
        EXPECT_FALSE(hidden->entity().activeInHierarchy());

        ModelRenderer* look = shown->entity().Get<ModelRenderer>();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->model, c.model);
        ASSERT_FALSE(look->asset()->IsPlaceholder()) << "the model file reads";

        s.Place({4, 0, -2});
        s.Step(5);
        ASSERT_FALSE(look->JointMatrices(0).empty()) << "bound to the hero's skeleton";
        const RenderBounds box = look->bounds();
        EXPECT_NEAR(box.center.x, 4.0f, 0.3f);
        EXPECT_NEAR(box.center.z, -2.0f, 0.4f);
        EXPECT_NEAR(box.min().y, 0.0f, 0.15f) << "standing on the ground";
        Prefs::Close();
    }
}

}  // namespace
}  // namespace ridge::hero_ctrl_test
