// Scene order as game code sees it through finds, root lists and teardown, while objects are
// tagged, retagged, switched off, spawned and destroyed.
#include "engine/core/world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ridge {
namespace {

// Keeps the order and the repeats of the found list, so comparing two name lists checks scene
// order and count as well as membership. Two objects both named "d" give two entries.
std::vector<std::string> Names(const std::vector<Entity*>& found) {
    std::vector<std::string> out;
    for (const Entity* e : found)
        out.push_back(e->name);
    return out;
}

// Lists the roots in the order the world reports them. Children never appear here, so an object
// given a parent drops out of this list while it still exists.
std::vector<std::string> RootNames(const World& world) {
    std::vector<std::string> out;
    for (const Transform* t : world.Roots())
        out.push_back(t->entity().name);
    return out;
}

// One world is carried through the whole table, so each row starts from what the row before it
// left behind. The expected lists are cumulative: moving or removing a row changes what the later
// ones must say.
TEST(TagFinds, FollowEveryChangeAndKeepSceneOrder) {
    World world;
    // a (b, c (d)), e, f: every object but c tagged Enemy.
    Entity& a = world.CreateEntity("a");
    Entity& b = world.CreateEntity("b", &a.transform());
    Entity& c = world.CreateEntity("c", &a.transform());
    Entity& d = world.CreateEntity("d", &c.transform());
    Entity& e = world.CreateEntity("e");
    Entity& f = world.CreateEntity("f");
    // The tagging order f, d, b, e, a differs from the expected a, b, d, e, f, so a find that
    // listed objects in the order they were tagged would fail at the first row.
    for (Entity* x : {&f, &d, &b, &e, &a})
        x->tag = "Enemy";  // tagged out of scene order

    struct Step {
        const char* what;
        // Runs when the loop reaches the row, not when the table is built, and captures by
        // reference. That is how later rows can use the copy which an earlier row spawned.
        std::function<void()> act;
        std::vector<std::string> enemies;  // FindAllWithTag("Enemy")
        std::vector<std::string> friends;  // FindAllWithTag("Friend")
    };
    Entity* spawned = nullptr;
    // Switching off c also hides its child d from the finds, though d keeps its tag: the enemies
    // go from a, d, f to a, f, and d returns to its old place afterwards. The spawned copy of c
    // brings its own d and both tags, and is listed after e, the last root until then.
    const Step steps[] = {
        {"as built", [] {}, {"a", "b", "d", "e", "f"}, {}},
        {"retagged", [&] { b.tag = "Friend"; }, {"a", "d", "e", "f"}, {"b"}},
        {"untagged and tagged again",
         [&] {
             // Leaves the tag through an empty one before taking the next. Although c is tagged
             // Friend after e, the expected order is b, c, e.
             e.tag = "";
             e.tag = "Friend";
             c.tag = "Friend";
         },
         {"a", "d", "f"},
         {"b", "c", "e"}},
        {"a parent switched off", [&] { c.SetActive(false); }, {"a", "f"}, {"b", "e"}},
        {"switched on again", [&] { c.SetActive(true); }, {"a", "d", "f"}, {"b", "c", "e"}},
        {"moved before its sibling",
         [&] { c.transform().SetSiblingIndex(0); },
         {"a", "d", "f"},
         {"c", "b", "e"}},
        {"a root moved to the front",
         [&] { f.transform().SetSiblingIndex(0); },
         {"f", "a", "d"},
         {"c", "b", "e"}},
        {"a spawned copy of a subtree",
         [&] { spawned = &world.Spawn(c); },
         {"f", "a", "d", "d"},
         {"c", "b", "e", "c"}},
        {"the copy retagged",
         [&] { spawned->tag = "Enemy"; },
         {"f", "a", "d", "c", "d"},
         {"c", "b", "e"}},
        {"destroyed (at the end of the frame)",
         [&] {
             // Destroy takes effect only when a frame ends, so a frame must run before the lists
             // are compared. Destroying a takes b, c and d with it, while the spawned copy stays
             // because it is not below a.
             world.Destroy(a);
             world.Frame(1.0 / 60);
         },
         {"f", "c", "d"},
         {"e"}},
        {"destroyed at once", [&] { world.DestroyImmediate(*spawned); }, {"f"}, {"e"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(Names(world.FindAllWithTag("Enemy")), s.enemies);
        EXPECT_EQ(Names(world.FindAllWithTag("Friend")), s.friends);
        // The single find must agree with the front of the full list, and null stands for an empty
        // one.
        Entity* first = world.FindWithTag("Enemy");
        EXPECT_EQ(first ? first->name : "", s.enemies.empty() ? "" : s.enemies.front());
    }
    EXPECT_EQ(world.FindWithTag(""), nullptr);
    EXPECT_TRUE(world.FindAllWithTag("").empty());
    EXPECT_EQ(world.FindWithTag("Nobody"), nullptr);
}

TEST(TagFinds, TagReadsAndCopiesLikeText) {
    World world;
    Entity& a = world.CreateEntity("a");
    Entity& b = world.CreateEntity("b");
    a.tag = std::string("Player");
    // Copies the text, yet b must also become findable in its own right: the last check of this
    // test expects both a and b under the name.
    b.tag = a.tag;
    const std::string text = b.tag;
    EXPECT_EQ(text, "Player");
    EXPECT_TRUE(a.CompareTag("Player"));
    EXPECT_TRUE(b.tag == "Player");
    EXPECT_TRUE(b.tag != "Enemy");
    EXPECT_EQ(fmt::format("[{}]", b.tag), "[Player]");
    EXPECT_EQ(Names(world.FindAllWithTag(a.tag)), (std::vector<std::string>{"a", "b"}));
}

TEST(RootOrder, SurvivesRemovalsAndMoves) {
    World world;
    std::vector<Entity*> r;
    for (const char* n : {"r0", "r1", "r2", "r3", "r4", "r5"})
        r.push_back(&world.CreateEntity(n));
    // Two removals wait for the end of the frame and a third happens at once. Together they close
    // the gaps, so r5 moves from index 5 to index 2. The vector still holds the pointers of the
    // destroyed objects, so only survivors may be used below.
    world.Destroy(*r[1]);
    world.Destroy(*r[3]);
    world.Frame(1.0 / 60);
    world.DestroyImmediate(*r[4]);
    EXPECT_EQ(RootNames(world), (std::vector<std::string>{"r0", "r2", "r5"}));
    EXPECT_EQ(r[5]->transform().GetSiblingIndex(), 2);

    world.DestroyImmediate(*r[0]);  // a hole left at the front is not read as a root
    r[5]->transform().SetSiblingIndex(0);
    Entity& child = world.CreateEntity("child", &r[2]->transform());
    child.transform().SetParent(nullptr);  // becomes the last root
    Entity& late = world.CreateEntity("late");
    EXPECT_EQ(RootNames(world), (std::vector<std::string>{"r5", "r2", "child", "late"}));
    // Giving late a parent takes it off the root list without destroying it, which is why three
    // roots remain but four entities are counted.
    late.transform().SetParent(&r[5]->transform());
    EXPECT_EQ(RootNames(world), (std::vector<std::string>{"r5", "r2", "child"}));
    EXPECT_EQ(child.transform().GetSiblingIndex(), 2);
    EXPECT_EQ(world.EntityCount(), 4u);
}

/// Notes its object's name when it is destroyed.
class DestroyNote : public Behaviour {
public:
    // Borrowed, and used without a null check in OnDestroy. It must be set before the object can
    // be destroyed and must outlive the world.
    std::vector<std::string>* log = nullptr;
    void OnDestroy() override { log->push_back(entity().name); }
};

TEST(RootOrder, TeardownDestroysRootsInOrderParentsFirst) {
    // Declared before the world so that it is destroyed after it, because the notes write here
    // during teardown.
    std::vector<std::string> log;
    auto world = std::make_unique<World>();
    auto make = [&](const char* name, Transform* parent = nullptr) -> Entity& {
        Entity& e = world->CreateEntity(name, parent);
        e.Add<DestroyNote>().log = &log;
        return e;
    };
    make("a");
    Entity& b = make("b");
    make("b1", &b.transform());
    make("b2", &b.transform());
    Entity& c = make("c");
    make("d");
    // Removed early and cleared from the log, so the final list also shows that teardown does not
    // destroy c a second time.
    world->DestroyImmediate(c);
    ASSERT_EQ(log, std::vector<std::string>{"c"});
    log.clear();
    world.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b1", "b2", "d"}));
}

TEST(WorldValues, FollowEveryChangeAboveOnceRead) {
    World world;
    Transform& top = world.CreateEntity("top").transform();
    Transform& mid = world.CreateEntity("mid", &top).transform();
    Transform& leaf = world.CreateEntity("leaf", &mid).transform();
    Transform& other = world.CreateEntity("other").transform();
    // Each of these turns uses a different axis, so composing the rotations in the wrong order
    // gives a different result.
    mid.SetLocalEulerAngles({0, 30, 0});
    leaf.SetLocalEulerAngles({10, 0, 0});
    leaf.SetLocalScale({2, 2, 2});
    other.SetLocalEulerAngles({0, 0, 45});
    other.SetLocalScale({1, 3, 1});

    // What the world values must be: the local values composed from the root down.
    auto expectComposed = [&](const char* what) {
        SCOPED_TRACE(what);
        Quat q = leaf.localRotation();
        Vec3 s = leaf.localScale();
        // Climbs from the leaf, putting each parent's rotation on the left and multiplying scales
        // per component. With the leaf at 2, 2, 2 and top scaled to 0.5, 1, 1 the expected scale
        // is 1, 2, 2.
        for (const Transform* t = leaf.parent(); t; t = t->parent()) {
            q = t->localRotation() * q;
            s = t->localScale() * s;
        }
        const Quat got = leaf.rotation();
        // A quaternion and its negative describe the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(got, q)), 1.0f, 1e-6f);
        EXPECT_NEAR(glm::length(leaf.lossyScale() - s), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(leaf.forward() - q * math::kForward), 0.0f, 1e-5f);
    };
    // The steps add up on the same four transforms. The reparenting rows change the chain that is
    // climbed: first other alone, then no parent at all, then mid and top again.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"as built", [] {}},
        {"top turned",
         [&] {
             top.SetLocalEulerAngles({0, 90, 0});
         }},
        {"top scaled",
         [&] {
             top.SetLocalScale({0.5f, 1, 1});
         }},
        {"mid turned through world rotation",
         [&] {
             mid.SetRotation(math::FromEuler({0, 0, 20}));
         }},
        {"moved under another parent", [&] { leaf.SetParent(&other, false); }},
        {"made a root keeping its pose", [&] { leaf.SetParent(nullptr); }},
        {"under mid again", [&] { leaf.SetParent(&mid, false); }},
    };
    for (const auto& [what, act] : steps) {
        (void)leaf.rotation();  // read first, so a stale remembered value would show
        act();
        expectComposed(what);
    }
}

}  // namespace
}  // namespace ridge
