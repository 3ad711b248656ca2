// Generational references and deep copies.
#include "engine/core/world.h"

#include <gtest/gtest.h>

namespace ridge {
namespace {

// Checks what references read once their target is gone, and how a spawned copy of an entity tree
// treats them. Holder carries a single reference, a reference to another component, a list of
// references and plain values, so one copy covers each kind. Its created counter shows when
// OnCreate ran.
class Holder : public Behaviour {
public:
    Ref<Entity> target;
    Ref<Holder> peer;
    List<Ref<Entity>> list;
    int value = 0;
    int created = 0;
    void OnCreate() override { ++created; }
};

TEST(RefTest, ReadsNullAfterDestroyAndThrowsOnUse) {
    World world;
    Entity& e = world.CreateEntity("doomed");
    Ref<Entity> ref(e);
    Ref<Transform> tref(e.transform());
    ASSERT_TRUE(ref);
    world.Destroy(e);
    EXPECT_TRUE(ref) << "alive until the end of the frame";
    world.Frame(1.0 / 60);
    EXPECT_FALSE(ref);
    // The transform goes with its entity, so a reference to it reads null as well.
    EXPECT_FALSE(tref);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_THROW((void)ref->name, MissingReference);
    // A reference that was never set throws the same exception as one whose target was destroyed.
    EXPECT_THROW((void)Ref<Entity>()->name, MissingReference);
}

TEST(RefTest, StaysStaleWhenItsSlotIsReused) {
    World world;
    Ref<Entity> stale(world.CreateEntity("first"));
    world.Destroy(*stale);
    world.Frame(1.0 / 60);
    // Fill freed slots with new objects; the old handle must not see any of them.
    for (int i = 0; i < 8; ++i) world.CreateEntity("new" + std::to_string(i));
    EXPECT_FALSE(stale);
}

TEST(RefTest, ListAccessIsCheckedBothWays) {
    List<int> list{1, 2, 3};
    EXPECT_EQ(list[2], 3);
    EXPECT_THROW((void)list[3], IndexOutOfRange);
    // The index is signed, so -1 is reported as out of range and does not wrap to a huge position.
    EXPECT_THROW((void)list[-1], IndexOutOfRange);
    EXPECT_THROW((void)List<int>{}.at(0), IndexOutOfRange);
}

TEST(SpawnTest, DeepCopyRemapsInternalReferencesAndKeepsExternalOnes) {
    World world;
    Entity& outside = world.CreateEntity("outside");
    Entity& root = world.CreateEntity("enemy");
    Entity& hand = world.CreateEntity("hand", &root.transform());
    auto& rootHolder = root.Add<Holder>();
    auto& handHolder = hand.Add<Holder>();
    rootHolder.target = Ref<Entity>(hand);
    rootHolder.peer = Ref<Holder>(handHolder);
    // One target inside the tree and one outside, so the copy has to decide for each element and
    // not for the list as a whole.
    rootHolder.list = {Ref<Entity>(hand), Ref<Entity>(outside)};
    rootHolder.value = 7;
    handHolder.target = Ref<Entity>(outside);

    Entity& copy = world.Spawn(root, {5, 0, 0}, math::kIdentity);
    auto* copyHolder = copy.Get<Holder>();
    ASSERT_NE(copyHolder, nullptr);
    Transform* copyHand = copy.transform().Find("hand");
    ASSERT_NE(copyHand, nullptr);
    EXPECT_EQ(copyHolder->value, 7);
    EXPECT_EQ(copyHolder->target.Get(), &copyHand->entity()) << "points into the copy";
    EXPECT_EQ(copyHolder->peer.Get(), copyHand->entity().Get<Holder>());
    EXPECT_EQ(copyHolder->list[0].Get(), &copyHand->entity());
    EXPECT_EQ(copyHolder->list[1].Get(), &outside) << "references outside the tree stay";
    EXPECT_EQ(copyHand->entity().Get<Holder>()->target.Get(), &outside);
    // The counter is copied like any other field: the original holds 1, the copy starts from that
    // 1, and its own OnCreate raises it to 2.
    EXPECT_EQ(copyHolder->created, rootHolder.created + 1) << "OnCreate of the copy ran inside Spawn";
    EXPECT_EQ(rootHolder.target.Get(), &hand) << "the original is untouched";
    EXPECT_NEAR(glm::distance(copy.transform().position(), Vec3(5, 0, 0)), 0, 1e-5);
}

TEST(SpawnTest, InactiveTemplateGivesInactiveCopyCreatedOnActivation) {
    World world;
    Entity& templ = world.CreateEntity("template");
    // Switched off before Holder is added, so OnCreate has not run and the copied counter starts
    // at 0.
    templ.SetActive(false);
    templ.Add<Holder>();
    Entity& copy = world.Spawn(templ);
    auto* h = copy.Get<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->created, 0);
    copy.SetActive(true);
    EXPECT_EQ(h->created, 1);
}

}  // namespace
}  // namespace ridge
