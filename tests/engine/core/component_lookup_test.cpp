// Finding components on an object by class: subclasses count, destroyed ones do not, and the
// answers stay right whichever order the classes are first asked about.
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridge {
namespace {

/// An interface some components implement without it being a component itself.
class Damageable {
public:
    virtual ~Damageable() = default;
    virtual int Armour() const = 0;
};

class Body : public Behaviour {};
class Walker : public Body {};
class Runner final : public Walker, public Damageable {
public:
    int Armour() const override { return 3; }
};
class Swimmer final : public Body {};
class Lamp final : public Component {};

struct Case {
    const char* what;
    std::vector<std::string> has;                     // classes on the object, in order
    std::string body, walker, runner, swimmer, lamp;  // class Get<X> finds, "" for none
    std::size_t bodies;                               // GetAll<Body>().size()
};

void AddNamed(Entity& e, const std::string& cls) {
    if (cls == "Body") e.Add<Body>();
    if (cls == "Walker") e.Add<Walker>();
    if (cls == "Runner") e.Add<Runner>();
    if (cls == "Swimmer") e.Add<Swimmer>();
    if (cls == "Lamp") e.Add<Lamp>();
}

std::string ClassOf(const Component* c) {
    if (!c) return "";
    if (dynamic_cast<const Runner*>(c)) return "Runner";
    if (dynamic_cast<const Swimmer*>(c)) return "Swimmer";
    if (dynamic_cast<const Walker*>(c)) return "Walker";
    if (dynamic_cast<const Lamp*>(c)) return "Lamp";
    return "Body";
}

TEST(ComponentLookup, KindTestsIncludeSubclassesWhateverWasAskedBefore) {
    // The cases run in one world, so answers learnt for one object's classes are reused for the
    // next: a wrong remembered answer shows as a wrong find further down.
    const Case cases[] = {
        {"a walker", {"Walker"}, "Walker", "Walker", "", "", "", 1},
        {"a swimmer", {"Swimmer"}, "Swimmer", "", "", "Swimmer", "", 1},
        {"a runner behind a lamp", {"Lamp", "Runner"}, "Runner", "Runner", "Runner", "", "Lamp", 1},
        {"the first match wins",
         {"Swimmer", "Runner"},
         "Swimmer",
         "Runner",
         "Runner",
         "Swimmer",
         "",
         2},
        {"a plain body", {"Body", "Lamp"}, "Body", "", "", "", "Lamp", 1},
        {"nothing of the family", {"Lamp"}, "", "", "", "", "Lamp", 0},
    };
    World world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entity& e = world.CreateEntity(c.what);
        for (const std::string& cls : c.has)
            AddNamed(e, cls);
        EXPECT_EQ(ClassOf(e.Get<Body>()), c.body);
        EXPECT_EQ(ClassOf(e.Get<Walker>()), c.walker);
        EXPECT_EQ(ClassOf(e.Get<Runner>()), c.runner);
        EXPECT_EQ(ClassOf(e.Get<Swimmer>()), c.swimmer);
        EXPECT_EQ(ClassOf(e.Get<Lamp>()), c.lamp);
        EXPECT_EQ(e.GetAll<Body>().size(), c.bodies);
        EXPECT_EQ(e.Get<Transform>(), &e.transform());
        // An interface that is no component is still found through the class that has it.
        Damageable* d = e.Get<Damageable>();
        EXPECT_EQ(d != nullptr, c.runner == "Runner");
        if (d) {
            EXPECT_EQ(d->Armour(), 3);
        }
    }
}

TEST(ComponentLookup, CopiesAndDestroyedComponents) {
    World world;
    Entity& e = world.CreateEntity("runner");
    Runner& first = e.Add<Runner>();
    Walker& second = e.Add<Walker>();
    EXPECT_EQ(e.Get<Walker>(), &first);
    EXPECT_EQ(e.GetAll<Walker>(), (std::vector<Walker*>{&first, &second}));

    // A spawned copy finds its own components through the same lookups.
    Entity& copy = world.Spawn(e);
    ASSERT_NE(copy.Get<Runner>(), nullptr);
    EXPECT_NE(copy.Get<Runner>(), &first);
    EXPECT_EQ(&copy.Get<Runner>()->entity(), &copy);
    EXPECT_EQ(copy.GetAll<Body>().size(), 2u);

    // A component waiting to be destroyed is no longer found, even before it is gone.
    world.Destroy(first);
    EXPECT_EQ(e.Get<Walker>(), &second);
    EXPECT_EQ(e.Get<Runner>(), nullptr);
    world.Frame(1.0 / 60);
    EXPECT_EQ(e.GetAll<Body>(), (std::vector<Body*>{&second}));
}

}  // namespace
}  // namespace ridge
