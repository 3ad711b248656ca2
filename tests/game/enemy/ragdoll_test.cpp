// The knock-down and get-up of the yard's guard, and the hero's punches and kicks that cause
// them.
#include "enemy_sim.h"

#include "engine/anim/anim_controller.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/projectiles/move.h"

namespace ridge::enemy_test {
namespace {

using State = RagdollHelper::RagdollState;

class Ragdoll : public Yard {
protected:
    /// The guard stands still: engaged (so the activity manager leaves it alone) and its brain
    /// off, so only the rag doll's own logic acts.
    void Still() {
        activity().zasahBool = true;
        brain().SetEnabled(false);
    }
    Rigidbody& HipsBody() { return *handler().Hip->entity().Get<Rigidbody>(); }
    Collider& HipsBox() { return *handler().Hip->entity().Get<Collider>(); }
};

TEST(RagdollGetUp, TheHipsBellyAxisChoosesTheGetUpState) {
    struct Case {
        Vec3 belly;
        std::string_view state;
    };
    for (const Case& c : {Case{{0, 1, 0}, RagdollHelper::kGetUpFromBack},
                          Case{{0.3f, 0.2f, 0.9f}, RagdollHelper::kGetUpFromBack},
                          Case{{0, -1, 0}, RagdollHelper::kGetUpFromBelly},
                          Case{{1, -0.1f, 0}, RagdollHelper::kGetUpFromBelly}})
        EXPECT_EQ(RagdollHelper::GetUpStateFor(c.belly), c.state);
}

// A kicked guard lies 4 s, waits while its hips still move, gets up, and its brain resumes only
// once it stands; an arrow meanwhile does not wake it; afterwards blows land again.
TEST_F(Ragdoll, AKickedGuardLiesWaitsForItsHipsGetsUpAndOnlyThenThinksAgain) {
    sim().Step(4);
    ASSERT_TRUE(brain().enabled());
    const double kicked = Time::time();
    ragdoll().AddForceBodyLife(30);
    EXPECT_FALSE(brain().enabled());
    EXPECT_EQ(ragdoll().state, State::ragdolled);
    EXPECT_FALSE(HipsBody().isKinematic);
    EXPECT_FALSE(HipsBox().isTrigger);
    EXPECT_FALSE(guard().Get<CapsuleCollider>()->enabled());

    // An arrow in the lying body hurts but wakes nothing.
    Entity& arrow = Touch("ArrowBall", "Arrow");
    arrow.transform().SetPosition(handler().Hip->position());
    move& m = arrow.Add<move>();
    m.enemy = true;
    m.damage = 5;
    m.stopInvoke();
    sim().StepSeconds(3.8);
    EXPECT_EQ(ragdoll().state, State::ragdolled);
    EXPECT_FALSE(brain().enabled());
    sim().world().Destroy(arrow);

    // Just before 4 s the body is lifted 4 m: while it falls, its hips are too fast to get up.
    sim().StepSeconds(kicked + 3.95 - Time::time());
    for (RagdollHelper::BodyPart& part : ragdoll().bodyParts) {
        part.body->SetPosition(part.body->position() + Vec3(0, 4, 0));
        part.body->SetVelocity(Vec3(0));
    }
    int fastFrames = 0;
    while (glm::length(HipsBody().velocity()) > 0.2f || fastFrames < 3) {
        if (glm::length(HipsBody().velocity()) > 0.2f) ++fastFrames;
        ASSERT_EQ(ragdoll().state, State::ragdolled) << "at " << Time::time() - kicked;
        ASSERT_LT(Time::time() - kicked, 6) << "the body never settled";
        sim().Step();
    }
    EXPECT_GT(Time::time() - kicked, 4.5);
    // Left alone it settles and gets up.
    ASSERT_TRUE(sim().StepUntil([&] { return ragdoll().state != State::ragdolled; }, 60 * 6));
    EXPECT_TRUE(ragdoll().standUpStarted);
    // The enemy (and its agent) stands up where its hips lay.
    const Vec3 lay = ragdoll().bodyParts.front().storedPosition;
    const Vec3 root = guard().transform().position();
    EXPECT_LT(glm::length(Vec2(root.x - lay.x, root.z - lay.z)), 0.01f);
    sim().Step(2);
    EXPECT_TRUE(ragdoll().StandingUp());
    EXPECT_FALSE(brain().enabled());
    // The alive collider set is back: the hips box a trigger, the capsule on.
    EXPECT_TRUE(HipsBody().isKinematic);
    EXPECT_TRUE(HipsBox().isTrigger);
    EXPECT_TRUE(HipsBox().enabled());
    EXPECT_TRUE(guard().Get<CapsuleCollider>()->enabled());
    EXPECT_TRUE(guard().Get<NavMeshAgent>()->enabled());

    bool stoodBeforeThinking = false;
    ASSERT_TRUE(sim().StepUntil(
        [&] {
            if (!brain().enabled()) stoodBeforeThinking = !ragdoll().StandingUp();
            return brain().enabled();
        },
        60 * 6));
    EXPECT_TRUE(stoodBeforeThinking);
    EXPECT_EQ(ragdoll().state, State::animated);
    EXPECT_FALSE(ragdoll().KnockedDown());

    const float health = brain().health;
    Touch("Punch");
    Settle();
    EXPECT_FLOAT_EQ(brain().health, health - 10);
    ExpectNoErrors();
}

TEST_F(Ragdoll, ADeadGuardStaysARagDollAndScreamsOnceEvenWithoutScreams) {
    guard().Get<RagdollInteractor>()->deathSoundClips.clear();
    handler().Damage(500);
    sim().StepSeconds(8);
    EXPECT_EQ(ragdoll().state, State::ragdolled);
    EXPECT_TRUE(guard().Get<RagdollInteractor>()->scream);
    EXPECT_FALSE(brain().enabled() && State() != "Dead");
    ExpectNoErrors();
}

// The hero's unarmed blows against the guard in front of it.
TEST_F(Ragdoll, APunchHurtsAndAKickHurtsMoreAndKnocksDown) {
    Still();
    const float full = brain().health;
    ctrl().Touch("Attack", true);
    ASSERT_TRUE(sim().StepUntil([&] { return brain().health < full; }, 120));
    ctrl().Touch("Attack", false);
    EXPECT_FLOAT_EQ(brain().health, full - 10);
    EXPECT_EQ(ragdoll().state, State::animated);
    sim().StepSeconds(1.5);
    EXPECT_FLOAT_EQ(brain().health, full - 10) << "one swing, one hit";

    ctrl().Touch("Kick", true);
    ASSERT_TRUE(sim().StepUntil([&] { return brain().health < full - 10; }, 120));
    ctrl().Touch("Kick", false);
    EXPECT_FLOAT_EQ(brain().health, full - 40);
    EXPECT_EQ(ragdoll().state, State::ragdolled);
    EXPECT_TRUE(ragdoll().KnockedDown());
    EXPECT_FLOAT_EQ(ragdoll().dmg, 30);
    EXPECT_TRUE(ctrl().Happened("blow Guard"));
}

TEST_F(Ragdoll, BlowsIntoEmptyAirHitNothing) {
    Still();
    ctrl().Place(Vec3(10, 0, 0));
    const float full = brain().health;
    ctrl().Touch("Kick", true);
    sim().StepSeconds(1.5);
    ctrl().Touch("Kick", false);
    EXPECT_FLOAT_EQ(brain().health, full);
    EXPECT_EQ(ragdoll().state, State::animated);
}

}  // namespace
}  // namespace ridge::enemy_test
