// Trigger events: enter / stay / exit for each kind of pair, on disable, destroy and re-enable,
// delivered to the collider's object and its body's object.
#include "physics_fixture.h"

#include <algorithm>
#include <stdexcept>

namespace ridge::test {
namespace {

// The two halves of a name set what `Build` creates: Static means no Rigidbody at all, Kinematic
// and Dynamic add one, and Trigger turns on the collider's `isTrigger`.
enum class Piece {
    StaticSolid,
    StaticTrigger,
    KinematicSolid,
    KinematicTrigger,
    DynamicSolid,
    DynamicTrigger
};

// These strings also end up in the generated test names, so each must stay distinct. There is no
// default case, which lets a compiler that checks switches point out an enumerator left without
// one.
const char* Name(Piece p) {
    switch (p) {
        case Piece::StaticSolid:
            return "static solid";
        case Piece::StaticTrigger:
            return "static trigger";
        case Piece::KinematicSolid:
            return "kinematic solid";
        case Piece::KinematicTrigger:
            return "kinematic trigger";
        case Piece::DynamicSolid:
            return "dynamic solid";
        case Piece::DynamicTrigger:
            return "dynamic trigger";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

// One row of the table below. `events` false means that both logs must stay completely empty,
// collisions included.
struct PairCase {
    Piece mover;
    Piece zone;
    bool events;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of `PairCase`.
void PrintTo(const PairCase& c, std::ostream* os) {
    *os << Name(c.mover) << " through " << Name(c.zone);
}

class TriggerPairs : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {
protected:
    Entity& Build(const std::string& name, Piece p, Vec3 at, Vec3 size) {
        const bool trigger =
            p == Piece::StaticTrigger || p == Piece::KinematicTrigger || p == Piece::DynamicTrigger;
        Entity& e = Make(name, at);
        auto& box = e.Add<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        // Static pieces get no Rigidbody, and the test relies on that: a null `Get<Rigidbody>()`
        // tells it to move the piece through its transform.
        if (p != Piece::StaticSolid && p != Piece::StaticTrigger) {
            auto& rb = e.Add<Rigidbody>();
            rb.isKinematic = p == Piece::KinematicSolid || p == Piece::KinematicTrigger;
            // The scene has no ground, so a dynamic piece under gravity would drop off the line y
            // = 0 before the crossing ends.
            rb.useGravity = false;
        }
        e.Add<EventLog>();
        return e;
    }
};

// The mover crosses the zone from x = -5 to x = +5 at 12.5 m/s.
TEST_P(TriggerPairs, CrossingRaisesEnterStaysAndExit) {
    const PairCase c = GetParam();
    Entity& zone = Build("zone", c.zone, Vec3(0.0f), Vec3(2, 2, 2));
    Entity& mover = Build("mover", c.mover, Vec3(-5, 0, 0), Vec3(1, 1, 1));
    auto* rb = mover.Get<Rigidbody>();
    const bool dynamic = c.mover == Piece::DynamicSolid || c.mover == Piece::DynamicTrigger;
    // Set once, and the loop then leaves a dynamic mover alone. 12.5 m/s · 0.02 s = 0.25 m per
    // step, the same pace as the scripted movers.
    if (dynamic) rb->SetVelocity(Vec3(12.5f, 0, 0));
    for (int i = 1; i <= 40; ++i) {
        const Vec3 next(-5 + 0.25f * static_cast<float>(i), 0, 0);
        // Each kind moves in its own way: without a body by writing the transform, kinematic by
        // `MovePosition`, dynamic by its velocity alone. `next` runs from -4.75 at i = 1 to 5 at i
        // = 40.
        if (!rb)
            mover.transform().SetPosition(next);
        else if (!dynamic)
            rb->MovePosition(next);
        Steps(1);
    }
    // Proves that the mover really came out on the far side. Otherwise the empty logs expected
    // below could just mean that it never reached the zone.
    EXPECT_GT(mover.transform().position().x, 4.5f);
    const auto& moverLog = *mover.Get<EventLog>();
    const auto& zoneLog = *zone.Get<EventLog>();
    if (!c.events) {
        EXPECT_TRUE(moverLog.events.empty());
        EXPECT_TRUE(zoneLog.events.empty());
        return;
    }
    // `Compressed` folds the run of stays into one entry, so the whole crossing reads as three. A
    // second enter or an exit halfway through would break the equality.
    EXPECT_EQ(
        moverLog.Compressed(),
        (std::vector<std::string>{"TriggerEnter:zone", "TriggerStay:zone", "TriggerExit:zone"}));
    EXPECT_EQ(
        zoneLog.Compressed(),
        (std::vector<std::string>{"TriggerEnter:mover", "TriggerStay:mover", "TriggerExit:mover"}));
    // Overlap lasts from |x| < 1.5 (plus a contact margin): about 12 steps of 0.25 m.
    EXPECT_GE(zoneLog.Count("TriggerStay:mover"), 9);
    // The half sizes add up to 1 + 0.5 = 1.5 m. Positions -1.25 to 1.25 make 11 steps strictly
    // inside, 13 with the touching ones at ±1.5, and the first step of the overlap gives the enter
    // instead of a stay.
    EXPECT_LE(zoneLog.Count("TriggerStay:mover"), 14);
    // Nothing collided.
    EXPECT_EQ(moverLog.Count("CollisionEnter:zone"), 0);
}

// A trigger on one side and a body on either side are enough for events: a kinematic trigger meets
// a static solid, while a kinematic solid does not.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TriggerPairs,
    ::testing::Values(PairCase{Piece::KinematicSolid, Piece::StaticTrigger, true},
                      PairCase{Piece::DynamicSolid, Piece::StaticTrigger, true},
                      PairCase{Piece::KinematicTrigger, Piece::StaticTrigger, true},
                      PairCase{Piece::DynamicTrigger, Piece::StaticTrigger, true},
                      PairCase{Piece::KinematicTrigger, Piece::StaticSolid, true},
                      PairCase{Piece::DynamicSolid, Piece::KinematicTrigger, true},
                      PairCase{Piece::KinematicSolid, Piece::KinematicTrigger, true},
                      PairCase{Piece::KinematicTrigger, Piece::DynamicTrigger, true},
                      PairCase{Piece::DynamicTrigger, Piece::DynamicTrigger, true},
                      // Without a body on either side nothing is detected.
                      PairCase{Piece::StaticSolid, Piece::StaticTrigger, false},
                      PairCase{Piece::StaticTrigger, Piece::StaticTrigger, false},
                      // Two solids where neither is dynamic do not meet at all.
                      PairCase{Piece::KinematicSolid, Piece::StaticSolid, false}),
    [](const ::testing::TestParamInfo<PairCase>& p) {
        // GoogleTest accepts only letters, digits and underscores in these names and wants them
        // unique, so the same mover and zone can't be listed twice. A row becomes, for example,
        // `kinematic_solid_through_static_trigger`.
        std::string s = std::string(Name(p.param.mover)) + " through " + Name(p.param.zone);
        for (char& ch : s)
            if (ch == ' ') ch = '_';
        return s;
    });

/// A visitor (kinematic body) sitting inside a static trigger zone.
class InsideZone : public PhysicsTest {
protected:
    // The visitor is kinematic, so it stays at the centre without ground. The first step raises
    // the enter and the second a stay; both are then cleared, so each test starts with the pair
    // established and the logs empty. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        zone = &StaticBox("zone", Vec3(0.0f), Vec3(4, 4, 4), true);
        zoneLog = &zone->Add<EventLog>();
        visitor = &BodyBox("visitor", Vec3(0.0f), Vec3(1, 1, 1), 1.0f, true);
        visitorLog = &visitor->Add<EventLog>();
        Steps(2);
        ASSERT_EQ(zoneLog->events.front(), "TriggerEnter:visitor");
        Clear();
    }
    // Touches both logs, so it can't be called once the visitor is destroyed.
    void Clear() {
        zoneLog->events.clear();
        visitorLog->events.clear();
    }
    // These point at objects living in `world`. They are set in `SetUp` and not reset when an
    // object is destroyed.
    Entity* zone = nullptr;
    Entity* visitor = nullptr;
    EventLog* zoneLog = nullptr;
    EventLog* visitorLog = nullptr;
};

TEST_F(InsideZone, DisablingTheColliderRaisesExitAtOnceAndEnablingRaisesEnter) {
    auto& box = *visitor->Get<BoxCollider>();
    box.SetEnabled(false);
    // At once, before any further step, on both sides.
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"TriggerExit:visitor"}));
    EXPECT_EQ(visitorLog->events, (std::vector<std::string>{"TriggerExit:zone"}));
    Steps(3);
    // Still only the exit: the three steps added neither a stay nor a second exit.
    EXPECT_EQ(zoneLog->events.size(), 1u);
    Clear();
    box.SetEnabled(true);
    // A single step, because a second one would add a stay and break the exact comparison.
    Steps(1);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"TriggerEnter:visitor"}));
    EXPECT_EQ(visitorLog->events, (std::vector<std::string>{"TriggerEnter:zone"}));
}

TEST_F(InsideZone, DisablingTheTriggerRaisesExitForWhatIsInside) {
    zone->Get<BoxCollider>()->SetEnabled(false);
    // Checked before any step: the exit is raised inside `SetEnabled`, whichever side of the pair
    // is switched off.
    EXPECT_EQ(visitorLog->events, (std::vector<std::string>{"TriggerExit:zone"}));
    Steps(2);
    EXPECT_EQ(visitorLog->events.size(), 1u);
}

TEST_F(InsideZone, DeactivatingTheObjectRaisesExitAndReactivatingRaisesEnter) {
    visitor->SetActive(false);
    // The zone hears the exit during the `SetActive` call itself, with no step in between.
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"TriggerExit:visitor"}));
    EXPECT_TRUE(visitorLog->events.empty());  // its own components are off by then
    Steps(2);
    Clear();
    visitor->SetActive(true);
    Steps(1);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"TriggerEnter:visitor"}));
}

TEST_F(InsideZone, DestroyingTheObjectRaisesExitWhenItGoes) {
    world.Destroy(*visitor);
    Steps(1);  // the destroy happens at the end of this frame
    // The visitor still takes part in this frame's physics step, hence one stay ahead of the exit.
    EXPECT_EQ(zoneLog->Compressed(),
              (std::vector<std::string>{"TriggerStay:visitor", "TriggerExit:visitor"}));
    zoneLog->events.clear();  // the visitor and its log are gone
    Steps(3);
    EXPECT_TRUE(zoneLog->events.empty());
}

TEST_F(InsideZone, StaysComeOncePerStep) {
    // The pair already exists after `SetUp`, so none of the five steps is used up by an enter and
    // the counts are exact.
    Steps(5);
    EXPECT_EQ(zoneLog->Count("TriggerStay:visitor"), 5);
    EXPECT_EQ(visitorLog->Count("TriggerStay:zone"), 5);
}

/// Throws from its enter handler.
class Thrower : public Behaviour {
public:
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

TEST_F(PhysicsTest, EventsReachTheColliderObjectAndTheBodyObjectAndAThrowStopsOnlyItself) {
    Entity& zone = StaticBox("zone", Vec3(0.0f), Vec3(2, 2, 2), true);
    // Shares the zone object with the log added next, so the zone's own enter entry shows that the
    // exception did not keep the event from another behaviour on the same object.
    zone.Add<Thrower>();
    auto& zoneLog = zone.Add<EventLog>();
    // The body sits on the carrier and the only collider on its child, so collider object and body
    // object are two different entities.
    Entity& carrier = Make("carrier", Vec3(-3, 0, 0));
    carrier.Add<Rigidbody>().isKinematic = true;
    auto& carrierLog = carrier.Add<EventLog>();
    Entity& sensor = Make("sensor", Vec3(0.0f), &carrier.transform());
    auto& box = sensor.Add<BoxCollider>();
    box.isTrigger = true;
    auto& sensorLog = sensor.Add<EventLog>();
    Steps(1);
    // Capturing starts before the step in which the sensor arrives, so the error logged for the
    // throwing handler is counted.
    LogCapture log;
    // Moves the parent's body only; the sensor, at local zero, is carried into the zone with it.
    carrier.Get<Rigidbody>()->MovePosition(Vec3(0.0f));
    Steps(2);
    EXPECT_EQ(carrierLog.events.front(), "TriggerEnter:zone");
    EXPECT_EQ(sensorLog.events.front(), "TriggerEnter:zone");
    // The zone is told of the collider's object, `sensor`, and not of the carrier that holds the
    // body.
    EXPECT_EQ(zoneLog.events.front(), "TriggerEnter:sensor");
    EXPECT_EQ(log.Count("OnTriggerEnter", LogLevel::Error), 1);
}

/// A pickup: switches its own collider off when something enters.
class SelfDisabling : public Behaviour {
public:
    // Ends the pair from inside its own enter event, while the enters for that pair are still
    // being delivered.
    void OnTriggerEnter(Collider&) override { Get<Collider>()->SetEnabled(false); }
};

class PickedUp : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

// Whichever side hears first, the other still gets its enter, then both get the exit.
TEST_P(PickedUp, AHandlerEndingThePairLeavesBothSidesEnterThenExit) {
    // Swaps the creation order, so that neither outcome can depend on which collider the physics
    // system met first.
    const bool pickupFirst = GetParam();
    Entity* pickup = nullptr;
    Entity* hero = nullptr;
    auto makePickup = [&] {
        pickup = &StaticBox("pickup", Vec3(0.0f), Vec3(1, 1, 1), true);
        pickup->Add<SelfDisabling>();
        pickup->Add<EventLog>();
    };
    auto makeHero = [&] {
        hero = &BodyBox("hero", Vec3(0.0f), Vec3(1, 1, 1), 1.0f, true);
        hero->Add<EventLog>();
    };
    if (pickupFirst) {
        makePickup();
        makeHero();
    } else {
        makeHero();
        makePickup();
    }
    Steps(3);
    // Exact lists over three steps: no stay, no repeated enter, and the exit comes after the enter
    // on both sides.
    EXPECT_EQ(hero->Get<EventLog>()->events,
              (std::vector<std::string>{"TriggerEnter:pickup", "TriggerExit:pickup"}));
    EXPECT_EQ(pickup->Get<EventLog>()->events,
              (std::vector<std::string>{"TriggerEnter:hero", "TriggerExit:hero"}));
}

INSTANTIATE_TEST_SUITE_P(Orders, PickedUp, ::testing::Values(true, false));

TEST_F(PhysicsTest, TurningATriggerSolidEndsItsTriggerPair) {
    Entity& zone = StaticBox("zone", Vec3(0.0f), Vec3(2, 2, 2), true);
    auto& zoneLog = zone.Add<EventLog>();
    BodyBox("visitor", Vec3(0.0f), Vec3(1, 1, 1), 1.0f, true);
    Steps(2);
    // A plain assignment, unlike the `SetEnabled` call of the earlier tests, so the test runs
    // steps before it looks for the exit.
    zone.Get<BoxCollider>()->isTrigger = false;
    Steps(2);
    // Kinematic against static solid: no pair of any kind after the switch.
    EXPECT_EQ(zoneLog.Compressed(),
              (std::vector<std::string>{"TriggerEnter:visitor", "TriggerStay:visitor",
                                        "TriggerExit:visitor"}));
}

}  // namespace
}  // namespace ridge::test

namespace ridge::test {
namespace {

// Two characters standing into each other inside a trigger zone: each a kinematic capsule body
// with two kinematic bone bodies carrying sphere triggers, all overlapping. The parts of one
// character never meet; everything else still does.
TEST_F(PhysicsTest, PartsOfOneRigNeverMeetEachOtherButMeetEverythingElse) {
    StaticBox("zone", Vec3(0, 1, 0), Vec3(6, 4, 6), true).Add<EventLog>();
    // Builds a root with a solid capsule and two bones parented to it. Every part has its own
    // kinematic body and log, so the parts are linked through the transform hierarchy and not by
    // sharing one body.
    auto character = [&](const std::string& name, float x) {
        Entity& root = Make(name, Vec3(x, 1, 0));
        auto& capsule = root.Add<CapsuleCollider>();
        capsule.radius = 0.3f;
        capsule.height = 1.8f;
        root.Add<Rigidbody>().isKinematic = true;
        root.Add<EventLog>();
        for (int i = 0; i < 2; ++i) {
            // With a parent, `Make` takes the position as local: the bones sit at x and x + 0.2.
            // For a and b that gives 0, 0.2, 0.3 and 0.5, at most 0.5 apart and less than the 0.6
            // of two radii, so all the spheres overlap.
            Entity& bone =
                Make(name + "Bone" + std::to_string(i), Vec3(0.2f * i, 0, 0), &root.transform());
            auto& s = bone.Add<SphereCollider>();
            s.radius = 0.3f;
            s.isTrigger = true;
            bone.Add<Rigidbody>().isKinematic = true;
            bone.Add<EventLog>();
        }
    };
    character("a", 0.0f);
    character("b", 0.3f);
    Steps(3);
    struct Case {
        const char* self;
        const char* other;
        bool meets;
    };
    // The pairs marked false overlap just as the others do, so only belonging to the same
    // character can keep them apart. Each row looks in the log of `self` for an enter naming
    // `other`.
    const Case cases[] = {
        {"aBone0", "aBone1", false}, {"aBone0", "a", false},   {"aBone1", "a", false},
        {"bBone0", "bBone1", false}, {"bBone1", "b", false},   {"aBone0", "bBone0", true},
        {"aBone1", "bBone1", true},  {"aBone0", "b", true},    {"bBone0", "a", true},
        {"aBone0", "zone", true},    {"zone", "bBone1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.self) + " and " + c.other);
        const auto& log = world.Find(c.self)->Get<EventLog>()->events;
        const bool entered =
            std::find(log.begin(), log.end(), std::string("TriggerEnter:") + c.other) != log.end();
        EXPECT_EQ(entered, c.meets);
    }
}

// Pairs are found in the step even when nothing in the world is moving: a zone that appears
// around a ball asleep on the ground, or a sleeping ball put into a zone by a transform write.
TEST(QuietWorld, AZoneFindsABodyAtRestWhenEitherArrivesWithNothingElseMoving) {
    struct Case {
        const char* what;
        bool zoneFirst;  // the zone is there before the ball sleeps; the ball is moved into it
    };
    for (const Case c : {Case{"a zone appears around the ball", false},
                         Case{"the ball is put into the zone", true}}) {
        SCOPED_TRACE(c.what);
        // Each case gets a world of its own, set up as the fixture's constructor does it, so
        // nothing left from the previous case can move or wake the ball.
        World local;
        RegisterPhysicsTypes();
        InstallPhysics(local);
        auto make = [&](const std::string& name, Vec3 at) -> Entity& {
            Entity& e = local.CreateEntity(name);
            e.transform().SetPosition(at);
            return e;
        };
        make("ground", Vec3(0, -0.5f, 0)).Add<BoxCollider>().size = Vec3(100, 1, 100);
        Entity& ball = make("ball", Vec3(0, 0.5f, 0));
        ball.Add<SphereCollider>().radius = 0.5f;
        ball.Add<Rigidbody>();
        auto addZone = [&](Vec3 at) -> EventLog& {
            Entity& zone = make("zone", at);
            auto& box = zone.Add<BoxCollider>();
            box.size = Vec3(2, 2, 2);
            box.isTrigger = true;
            return zone.Add<EventLog>();
        };
        // At x = 10 the zone spans 9 to 11, well away from the ball at 0. In the other case there
        // is no log until the zone is added below.
        EventLog* log = c.zoneFirst ? &addZone(Vec3(10, 0.5f, 0)) : nullptr;
        // 150 frames of 0.02 s give the ball 3 s to fall asleep; it starts out touching the
        // ground.
        for (int i = 0; i < 150; ++i)
            local.Frame(kDt);
        // The case means something only if the ball is asleep, so it stops here otherwise.
        ASSERT_TRUE(ball.Get<Rigidbody>()->IsSleeping());
        if (c.zoneFirst) {
            ASSERT_TRUE(log->events.empty());
            // Same height, still above the 100 m slab, so the ball arrives resting on the ground
            // and not falling.
            ball.transform().SetPosition(Vec3(10, 0.5f, 0));
        } else {
            log = &addZone(Vec3(0, 0.5f, 0));
        }
        for (int i = 0; i < 2; ++i)
            local.Frame(kDt);
        // Two frames, one enter and one stay: the pair must be found in the very first step, since
        // a step later there would be no stay yet.
        EXPECT_EQ(log->Count("TriggerEnter:ball"), 1);
        EXPECT_EQ(log->Count("TriggerStay:ball"), 1);
    }
}

}  // namespace
}  // namespace ridge::test
