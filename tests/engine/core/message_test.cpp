// Messages by name and callbacks.
#include "engine/core/callback.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

namespace ridge {
namespace {

// Checks calls made by method name through the entity hierarchy, and callbacks that hold several
// handlers. Target publishes its methods in Reflect and records each call in got; the fixture
// registers the type before each test, and the Message functions return how many components took
// the call. The callback test needs no world and uses plain lambdas.
class Target : public Behaviour {
public:
    std::vector<std::string> got;
    void utokFloat(float f) { got.push_back("utok(float " + std::to_string(static_cast<int>(f)) + ")"); }
    void utokNone() { got.push_back("utok()"); }
    void word(std::string w) { got.push_back("word " + w); }
    static void Reflect(TypeInfo<Target>& t) {
        // Two methods share the name "utok", so only the argument passed with a message decides
        // which of them runs.
        t.method("utok", &Target::utokFloat).method("utok", &Target::utokNone).method("word", &Target::word);
    }
};

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override { TypeRegistry::Register<Target>("Target"); }
    World world;
};

TEST_F(MessageTest, MatchesMethodByNameAndArgumentKind) {
    Entity& e = world.CreateEntity("enemy");
    auto& a = e.Add<Target>();
    auto& b = e.Add<Target>();
    EXPECT_EQ(Message(e, "utok", 12.5f), 2) << "every component with the method";
    // The cast in utokFloat cuts 12.5 down to 12.
    EXPECT_EQ(a.got, (std::vector<std::string>{"utok(float 12)"})) << "utok() is not a match";
    EXPECT_EQ(b.got, a.got);
    EXPECT_EQ(Message(e, "utok"), 2);
    EXPECT_EQ(a.got.back(), "utok()");
    // The int is not converted to float, so neither "utok" method fits.
    EXPECT_EQ(Message(e, "utok", 3), 0) << "no int overload";
    EXPECT_EQ(Message(e, "word", std::string("Edge")), 2);
    EXPECT_EQ(a.got.back(), "word Edge");
}

TEST_F(MessageTest, RequireReceiverLogsWhenNobodyListens) {
    LogCapture capture;
    Entity& e = world.CreateEntity("crate");
    EXPECT_EQ(Message(e, "utok", 1.0f), 0);
    // By default an unreceived message is silent; only RequireReceiver turns it into an error.
    EXPECT_EQ(capture.Count("no receiver"), 0);
    Message(e, "utok", 1.0f, SendOptions::RequireReceiver);
    EXPECT_EQ(capture.Count("no receiver", LogLevel::Error), 1);
}

TEST_F(MessageTest, UpwardsAndChildrenAndInactiveTargets) {
    Entity& root = world.CreateEntity("root");
    Entity& mid = world.CreateEntity("mid", &root.transform());
    Entity& leaf = world.CreateEntity("leaf", &mid.transform());
    auto& r = root.Add<Target>();
    auto& l = leaf.Add<Target>();
    // The walk passes through mid, which has no Target, and goes on to root: leaf and root make 2.
    EXPECT_EQ(MessageUpwards(leaf, "utok"), 2);
    EXPECT_EQ(MessageChildren(root, "utok", 2.0f), 2);
    EXPECT_EQ(r.got.size(), 2u);
    EXPECT_EQ(l.got.size(), 2u);
    // Switching off mid also makes leaf inactive, which leaves root as the only receiver.
    mid.SetActive(false);
    EXPECT_EQ(MessageChildren(root, "utok"), 1) << "inactive objects receive nothing";
}

TEST(CallbackTest, HandlersRunInOrderAndMayRaiseOthersEmptyDoesNothing) {
    Callback<std::string> first;
    Callback<std::string> second;
    std::vector<std::string> heard;
    first("ignored");  // no handlers: nothing happens
    second += [&](const std::string& w) { heard.push_back("second:" + w); };
    first += [&](const std::string& w) { heard.push_back("a:" + w); };
    first += [&](const std::string& w) {
        heard.push_back("b:" + w);
        second("Roll_Impact");
    };
    first += [&](const std::string&) {
        // Subscribing during a raise: runs from the next raise on.
        first += [&](const std::string& w) { heard.push_back("late:" + w); };
    };
    first("Edge");
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Edge", "b:Edge", "second:Roll_Impact"}));
    heard.clear();
    first("W");
    // The second raise adds another late handler, but only the one added during the first raise
    // runs now, after the older handlers.
    EXPECT_EQ(heard.back(), "late:W");
}

}  // namespace
}  // namespace ridge
