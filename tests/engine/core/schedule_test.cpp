// Delayed calls by name and timed sequences.
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ridge {
namespace {

// Checks calls scheduled by method name and coroutine sequences, both driven by the world's
// frames. Timed offers methods that write to calls when the scheduler invokes them, and tasks that
// write to steps each time they are resumed. The fixture registers the type so that names can be
// resolved, then adds one Timed to an entity of its world. Many entries carry the frame count,
// which is 0 before the first frame, so a test can tell when something ran as well as that it ran.
class Timed : public Behaviour {
public:
    std::vector<std::string> calls;
    void A() { calls.push_back("A@" + std::to_string(world().time().frameCount)); }
    void B() { calls.push_back("B@" + std::to_string(world().time().frameCount)); }
    void Chain() {
        calls.push_back("Chain");
        Schedule("A", 0);  // scheduled while calls run: waits for the next pass
    }
    // Registered like the others, but its parameter makes it unfit for scheduling, which the wrong
    // signature check relies on.
    void Takes(int) {}
    static void Reflect(TypeInfo<Timed>& t) {
        t.method("A", &Timed::A).method("B", &Timed::B).method("Chain", &Timed::Chain)
         .method("Takes", &Timed::Takes);
    }

    // Sequences
    std::vector<std::string> steps;
    Task WaitSeconds(double s) {
        steps.push_back("begin");
        co_await Seconds(s);
        steps.push_back("after " + std::to_string(world().time().frameCount));
    }
    Task EveryFrame(int n) {
        for (int i = 0; i < n; ++i) {
            steps.push_back("frame " + std::to_string(world().time().frameCount));
            co_await NextFrame();
        }
    }
    SequenceHandle inner;
    Task Outer() {
        // The inner wait runs as a sequence of its own; awaiting its handle suspends this one
        // until that sequence has ended.
        inner = StartSequence(WaitSeconds(0.1));
        co_await inner;
        steps.push_back("outer done");
    }
};

class ScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Register<Timed>("Timed");
        timed = &world.CreateEntity("t").Add<Timed>();
    }
    World world;
    Timed* timed = nullptr;
};

TEST_F(ScheduleTest, EqualDueTimesRunInSchedulingOrder) {
    timed->Schedule("B", 0.05);
    timed->Schedule("A", 0.05);
    timed->Schedule("B", 0.05);  // several pending calls of one name are legal
    world.Frames(4);             // 0.0667 s
    ASSERT_EQ(timed->calls.size(), 3u);
    // Only the letter is compared, so the test does not depend on the frame in which the calls
    // ran.
    EXPECT_EQ(timed->calls[0].substr(0, 1), "B");
    EXPECT_EQ(timed->calls[1].substr(0, 1), "A");
    EXPECT_EQ(timed->calls[2].substr(0, 1), "B");
}

TEST_F(ScheduleTest, CallScheduledWhileRunningWaitsForNextPass) {
    timed->Schedule("Chain", 0);
    world.Frame(1.0 / 60);
    EXPECT_EQ(timed->calls, (std::vector<std::string>{"Chain"}));
    world.Frame(1.0 / 60);
    EXPECT_EQ(timed->calls, (std::vector<std::string>{"Chain", "A@2"}));
}

TEST_F(ScheduleTest, CancelByNameAndRepeatingCalls) {
    // First due after 0.1 s and then every 0.1 s: runs at 0.1 and 0.2 fall within the 0.2167 s,
    // and the one at 0.3 is cancelled.
    timed->ScheduleRepeating("A", 0.1, 0.1);
    timed->Schedule("B", 0.1);
    EXPECT_TRUE(timed->IsScheduled("A"));
    world.Frames(13);  // 0.2167 s: A twice
    timed->CancelScheduled("A");
    EXPECT_FALSE(timed->IsScheduled("A"));
    world.Frames(30);
    EXPECT_EQ(std::count_if(timed->calls.begin(), timed->calls.end(),
                            [](const std::string& s) { return s[0] == 'A'; }),
              2);
    EXPECT_EQ(std::count_if(timed->calls.begin(), timed->calls.end(),
                            [](const std::string& s) { return s[0] == 'B'; }),
              1);
}

TEST_F(ScheduleTest, UnknownOrWrongSignatureNameIsAnErrorNamingClassAndMethod) {
    try {
        // The name is checked when the call is scheduled, so the exception comes from this line
        // and not a second later.
        timed->Schedule("Nope", 1);
        FAIL() << "expected UnknownMethod";
    } catch (const UnknownMethod& e) {
        EXPECT_NE(std::string(e.what()).find("Timed.Nope"), std::string::npos) << e.what();
    }
    EXPECT_THROW(timed->Schedule("Takes", 1), UnknownMethod);
}

TEST_F(ScheduleTest, DelayedCallsFreezeAtTimeScaleZeroButKeepRunningWhileInactive) {
    timed->Schedule("A", 0.05);
    world.time().timeScale = 0;
    // A full second of real time passes, but no game time, so the call keeps its whole 0.05 s to
    // wait.
    world.Frames(60);
    EXPECT_TRUE(timed->calls.empty());
    world.time().timeScale = 1;
    // Being inactive does not hold back a delayed call, although it does suspend sequences. 4
    // frames give 0.0667 s, enough for the call to run.
    timed->entity().SetActive(false);
    world.Frames(4);
    EXPECT_EQ(timed->calls.size(), 1u);
}

TEST_F(ScheduleTest, DelayedCallsDieWithTheirComponent) {
    timed->Schedule("A", 0.05);
    world.Destroy(timed->entity());
    world.Frames(10);  // must not call into the destroyed component (the sanitizer build checks)
    // The timed pointer is no longer valid here, so the result is read from the world.
    EXPECT_EQ(world.EntityCount(), 0u);
}

TEST_F(ScheduleTest, SecondWaitsAtTimeScales) {
    struct Case {
        float scale;
        int frames;
        bool done;
    };
    // 0.1 s of game time.
    for (const Case& c : {Case{1, 7, true}, Case{1, 5, false}, Case{0, 600, false},
                          Case{0.001f, 600, false}, Case{0.5f, 13, true}}) {
        timed->steps.clear();
        // A wait left unfinished by the previous case would otherwise resume and add its own entry
        // to steps.
        timed->StopAllSequences();
        world.time().timeScale = c.scale;
        timed->StartSequence(timed->WaitSeconds(0.1));
        EXPECT_EQ(timed->steps, (std::vector<std::string>{"begin"})) << "runs at once to the wait";
        world.Frames(c.frames);
        EXPECT_EQ(timed->steps.size() == 2, c.done) << "scale " << c.scale << " frames " << c.frames;
    }
}

TEST_F(ScheduleTest, FrameWaitsRunAtTimeScaleZero) {
    world.time().timeScale = 0;
    timed->StartSequence(timed->EveryFrame(3));
    world.Frames(5);
    // The first entry is written by StartSequence before any frame. Two frames bring the others,
    // and the third only lets the loop end.
    EXPECT_EQ(timed->steps, (std::vector<std::string>{"frame 0", "frame 1", "frame 2"}));
}

TEST_F(ScheduleTest, StopByHandleIsSafeAfterTheEndAndOnEmptyHandles) {
    SequenceHandle h = timed->StartSequence(timed->EveryFrame(1));
    world.Frames(3);
    EXPECT_FALSE(world.scheduler().IsRunning(h));
    // The sequence ended in the first frame, so this handle refers to something that has finished;
    // stopping it has no effect.
    timed->StopSequence(h);
    timed->StopSequence({});
    SequenceHandle running = timed->StartSequence(timed->EveryFrame(100));
    timed->StopSequence(running);
    world.Frames(3);
    EXPECT_EQ(timed->steps.size(), 2u) << "one step of each; the stopped one never resumed";
}

TEST_F(ScheduleTest, SequencesAreSuspendedWhileTheirObjectIsInactive) {
    timed->StartSequence(timed->EveryFrame(10));
    world.Frames(2);
    timed->entity().SetActive(false);
    world.Frames(5);
    const auto frozen = timed->steps.size();
    // One step at the start and one in each of the two active frames; the five inactive frames add
    // none.
    EXPECT_EQ(frozen, 3u);
    timed->entity().SetActive(true);
    world.Frames(2);
    EXPECT_EQ(timed->steps.size(), frozen + 2);
}

TEST_F(ScheduleTest, SequenceWaitsForAnother) {
    timed->StartSequence(timed->Outer());
    // 3 frames are 0.05 s, half of the inner wait; the next 6 bring the total to 0.15 s.
    world.Frames(3);
    EXPECT_EQ(std::count(timed->steps.begin(), timed->steps.end(), "outer done"), 0);
    world.Frames(6);  // past 0.1 s
    ASSERT_FALSE(timed->steps.empty());
    EXPECT_EQ(timed->steps.back(), "outer done");
}

TEST_F(ScheduleTest, SequencesDieWithTheirComponent) {
    timed->StartSequence(timed->EveryFrame(1000));
    // Removes the component alone. Its entity stays in the world, and the sequence ends even
    // though its owner object is still there.
    world.Destroy(*timed);
    world.Frames(3);
    EXPECT_EQ(world.EntityCount(), 1u);
    EXPECT_EQ(world.Find("t")->Get<Timed>(), nullptr);
}

}  // namespace
}  // namespace ridge
