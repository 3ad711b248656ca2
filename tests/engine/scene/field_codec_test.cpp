// Field codecs on their own: what each accepts, what it refuses with which message, and that
// writing and reading again gives the same value.
#include "engine/core/world.h"
#include "engine/reflect/field_codec.h"
#include "tests/support/probe_components.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ridge {
namespace {

/// A ReadContext that records problems and references instead of resolving them.
class RecordingContext final : public ReadContext {
public:
    std::vector<std::string> problems;
    std::vector<RefTarget> references;
    std::vector<std::string> resources;

    // Goes through Problem, so a mismatch inside a list or record also gets its position in front.
    void Mismatch(const ValueView& found, std::string_view valid) override {
        Problem("found " + found.Describe() + "; valid: " + std::string(valid));
    }
    // Joins the open parts into a prefix. With "[1]" entered, a message becomes "[1]: found ...";
    // at the top level it stays as it is.
    void Problem(std::string message) override {
        std::string where;
        for (const auto& p : parts_)
            where += p;
        problems.push_back(where.empty() ? message : where + ": " + message);
    }
    // Each Enter needs a matching Leave: a part left open would prefix later messages, and Leave
    // with nothing open would pop an empty vector.
    void Enter(std::string part) override { parts_.push_back(std::move(part)); }
    void Leave() override { parts_.pop_back(); }
    // Only the target is kept, so the tests can check what would be resolved without any objects
    // to resolve it to.
    void Reference(const ValueView&, const RefTarget& target) override {
        references.push_back(target);
    }
    // Stands in for a lookup of assets: the name "Missing" does not exist and all others do.
    bool Resource(std::string_view kind, std::string_view name) override {
        resources.push_back(std::string(kind) + ":" + std::string(name));
        return name != "Missing";
    }

private:
    std::vector<std::string> parts_;
};

// The codec is chosen from the type of the field and then works on its bare address, so the
// variable passed in must have exactly the type being tested.
template <typename M>
bool ReadInto(const Value& v, M& field, RecordingContext& ctx) {
    const FieldCodec* codec = CodecFor<M>();
    EXPECT_NE(codec, nullptr);
    return codec->Read(v.View(), &field, ctx);
}

// Lets nested lists be written with plain numbers and strings, each converted to a Value.
Value L(std::initializer_list<Value> items) { return Value(Value::List(items)); }

TEST(FieldCodec, ScalarsAcceptTheirKindAndRefuseOthersNamingBoth) {
    RecordingContext ctx;
    int i = 0;
    EXPECT_TRUE(ReadInto(Value(42), i, ctx));
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(ReadInto(Value(7.0), i, ctx)) << "a whole number written with a point";
    EXPECT_EQ(i, 7);
    EXPECT_FALSE(ReadInto(Value(2.5), i, ctx));
    // 2 to the power of 40 is 1099511627776, whole but too large for an int. It must be refused,
    // not cut down to its low bits.
    EXPECT_FALSE(ReadInto(Value(std::int64_t{1} << 40), i, ctx));
    EXPECT_EQ(i, 7) << "a refused value leaves the field as it was";
    // Two refusals so far; the accepted reads added no problem.
    ASSERT_EQ(ctx.problems.size(), 2u);
    EXPECT_EQ(ctx.problems[0],
              "found the number 2.5; valid: a whole number from -2147483648 to 2147483647");
    EXPECT_NE(ctx.problems[1].find("1099511627776"), std::string::npos);

    std::uint8_t small = 0;
    // One above the largest value of the type. The range in the message follows the field, not
    // int.
    EXPECT_FALSE(ReadInto(Value(256), small, ctx));
    EXPECT_NE(ctx.problems.back().find("from 0 to 255"), std::string::npos);

    float f = 0;
    EXPECT_TRUE(ReadInto(Value(3), f, ctx));
    EXPECT_FLOAT_EQ(f, 3.0f);
    // Finite as a double but far above the largest float, about 3.4e38, so it would become
    // infinity if converted.
    EXPECT_FALSE(ReadInto(Value(1e300), f, ctx));
    EXPECT_NE(ctx.problems.back().find("float range"), std::string::npos);
    EXPECT_FALSE(ReadInto(Value("fast"), f, ctx));
    EXPECT_EQ(ctx.problems.back(), "found a string \"fast\"; valid: a number");

    bool b = false;
    EXPECT_FALSE(ReadInto(Value(1), b, ctx));
    EXPECT_EQ(ctx.problems.back(), "found the whole number 1; valid: true or false");
    std::string s;
    EXPECT_FALSE(ReadInto(Value(nullptr), s, ctx));
    EXPECT_EQ(ctx.problems.back(), "found null; valid: a string");
}

TEST(FieldCodec, EnumsByNameOrNumberWithASuggestionForTypos) {
    RecordingContext ctx;
    ProbeMode mode = ProbeMode::Idle;
    EXPECT_TRUE(ReadInto(Value("Run"), mode, ctx));
    EXPECT_EQ(mode, ProbeMode::Run);
    // Numbers count the members from 0: Idle, Walk, Run, so 1 is Walk.
    EXPECT_TRUE(ReadInto(Value(1), mode, ctx));
    EXPECT_EQ(mode, ProbeMode::Walk);
    EXPECT_FALSE(ReadInto(Value("Rnu"), mode, ctx));
    EXPECT_EQ(ctx.problems.back(),
              "found a string \"Rnu\"; valid: one of Idle, Walk, Run, or a number 0..2 (did you "
              "mean 'Run'?)");
    // One past the last member; the mode keeps the Walk it had.
    EXPECT_FALSE(ReadInto(Value(3), mode, ctx));
    EXPECT_EQ(mode, ProbeMode::Walk);

    // Without member names only numbers of the underlying type are valid.
    ProbeLevel level = ProbeLevel::Low;
    EXPECT_TRUE(ReadInto(Value(200), level, ctx));
    EXPECT_EQ(level, ProbeLevel::High);
    EXPECT_FALSE(ReadInto(Value(300), level, ctx));
    EXPECT_FALSE(ReadInto(Value("High"), level, ctx));
    PathWriteContext writer;
    // Writing prefers the name where there is one and falls back to the number, and reading
    // accepts either form.
    EXPECT_EQ(CodecFor<ProbeMode>()->Write(&mode, writer), Value("Walk"));
    EXPECT_EQ(CodecFor<ProbeLevel>()->Write(&level, writer), Value(200));
}

TEST(FieldCodec, VectorsRotationsColoursAndMasks) {
    RecordingContext ctx;
    Vec3 v{};
    EXPECT_TRUE(ReadInto(L({1, 2.5, -3}), v, ctx));
    EXPECT_EQ(v, Vec3(1, 2.5f, -3));
    EXPECT_FALSE(ReadInto(L({1, 2}), v, ctx));
    EXPECT_EQ(ctx.problems.back(),
              "found a list of 2 values; valid: a list of 3 numbers [x, y, z]");
    // The wrong element is the second, so the message carries its index counted from 0.
    EXPECT_FALSE(ReadInto(L({1, "2", 3}), v, ctx));
    EXPECT_EQ(ctx.problems.back(), "[1]: found a string \"2\"; valid: a number");
    EXPECT_EQ(v, Vec3(1, 2.5f, -3)) << "a partly wrong vector changes nothing";

    // Rotations are Euler degrees in files: a yaw of 90 turns forward (+z) to +x.
    Quat q{};
    EXPECT_TRUE(ReadInto(L({0, 90, 0}), q, ctx));
    const Vec3 forward = q * Vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1, 1e-5);
    EXPECT_NEAR(forward.z, 0, 1e-5);

    Color c;
    // Two hex digits per channel, alpha last: FF is 255, 80 is 128, 00 is 0 and 40 is 64, each
    // divided by 255.
    EXPECT_TRUE(ReadInto(Value("#FF800040"), c, ctx));
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_NEAR(c.g, 128 / 255.0, 1e-6);
    EXPECT_NEAR(c.a, 64 / 255.0, 1e-6);
    // Three channels are enough; alpha then becomes 1, replacing the 64 / 255 left from the
    // previous read.
    EXPECT_TRUE(ReadInto(L({0.5, 0.25, 0}), c, ctx));
    EXPECT_EQ(c, (Color{0.5f, 0.25f, 0, 1}));
    // Channels in a list are fractions, so a colour written in the 0 to 255 style is refused
    // instead of clamped.
    EXPECT_FALSE(ReadInto(L({255, 0, 0}), c, ctx));
    EXPECT_NE(ctx.problems.back().find("for channel r; valid: 0..1"), std::string::npos);
    EXPECT_FALSE(ReadInto(Value("#GG0000"), c, ctx));

    LayerMask m;
    EXPECT_TRUE(ReadInto(L({8, 9}), m, ctx));
    EXPECT_EQ(m, LayerMask::Of({8, 9}));
    // As a number the mask is its bits: 768 = 256 + 512, which is layers 8 and 9, the same as the
    // list above.
    EXPECT_TRUE(ReadInto(Value(768), m, ctx));
    EXPECT_EQ(m, LayerMask::Of({8, 9}));
    // All 32 bits set. The value does not fit a signed 32-bit int, hence the 64-bit literal.
    EXPECT_TRUE(ReadInto(Value(std::int64_t{0xFFFFFFFF}), m, ctx));
    EXPECT_EQ(m, LayerMask::Everything());
    EXPECT_FALSE(ReadInto(L({32}), m, ctx));
    EXPECT_EQ(ctx.problems.back(),
              "[0]: found the whole number 32; valid: a whole number from 0 to 31");
    EXPECT_FALSE(ReadInto(Value(-1), m, ctx));
}

TEST(FieldCodec, ListsRecordsAndReferences) {
    RecordingContext ctx;
    // Starts longer than the input to show that the list is replaced: three elements remain, and
    // the unreadable one holds 0 and not the old 9. Unlike a vector, a list keeps its good parts
    // although the read returns false.
    List<int> numbers{9, 9, 9, 9};
    EXPECT_FALSE(ReadInto(L({1, "x", 3}), numbers, ctx));
    EXPECT_EQ(numbers, (List<int>{1, 0, 3})) << "the elements that could be read stay";
    EXPECT_EQ(ctx.problems.back(),
              "[1]: found a string \"x\"; valid: a whole number from "
              "-2147483648 to 2147483647");
    // This type packs its elements into bits, so they have no addresses of their own to hand to an
    // element codec.
    std::vector<bool> switches;
    EXPECT_TRUE(ReadInto(L({true, false, true}), switches, ctx));
    EXPECT_EQ(switches, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(ReadInto(Value(5), switches, ctx));

    ProbeRecord record;
    Value r;
    // The last key is misspelt on purpose. The two good fields must still be read, and the message
    // must suggest the near match.
    r.Set("count", 4).Set("label", "box").Set("wieght", 2);
    EXPECT_FALSE(ReadInto(r, record, ctx));
    EXPECT_EQ(record.count, 4);
    EXPECT_EQ(record.label, "box");
    EXPECT_EQ(ctx.problems.back(),
              ".wieght: ProbeRecord has no field 'wieght' (did you mean 'weight'?); its fields: "
              "count, weight, label, target");

    // References are handed to the reader, which resolves them once every object exists.
    ctx.references.clear();
    List<Ref<Entity>> targets;
    EXPECT_TRUE(ReadInto(L({"A/B", Value(nullptr), "C"}), targets, ctx));
    // Three elements but two references: the null in the middle needs no resolving.
    ASSERT_EQ(ctx.references.size(), 2u);
    EXPECT_TRUE(ctx.references[0].wantsEntity);
    // The target holds the address of the element itself, so the list must not be resized between
    // reading and resolving.
    EXPECT_EQ(ctx.references[0].field, &targets[0]);
    EXPECT_EQ(ctx.references[1].field, &targets[2]);
    Ref<ProbeLifecycle> watcher;
    EXPECT_TRUE(ReadInto(Value("A"), watcher, ctx));
    EXPECT_FALSE(ctx.references.back().wantsEntity);
    EXPECT_EQ(ctx.references.back().typeName, "ProbeLifecycle");
    // A reference to any component takes whatever component the path names.
    Ref<Component> any;
    EXPECT_TRUE(ReadInto(Value("A"), any, ctx));
    EXPECT_FALSE(ctx.references.back().wantsEntity);
    World scratch;
    Entity& holder = scratch.CreateEntity("holder");
    // With no single type name to compare, the target's own test decides, and it takes a transform
    // like any other component.
    EXPECT_TRUE(ctx.references.back().accepts(holder.transform()));

    Template t;
    Value prefab;
    prefab.Set("prefab", "Missing");
    // The context refuses this name, and the codec passes that on as a failed read.
    EXPECT_FALSE(ReadInto(prefab, t, ctx)) << "the reader checks the prefab exists";
    EXPECT_EQ(ctx.resources.back(), "prefab:Missing");
    prefab.Set("prefab", "Arrow");
    EXPECT_TRUE(ReadInto(prefab, t, ctx));
    EXPECT_EQ(t.prefab, "Arrow");
}

TEST(FieldCodec, WritingThenReadingGivesTheSameValue) {
    ProbeFields a;
    a.count = -12;
    a.speed = 0.125f;
    a.precise = 1e-9;
    a.flag = true;
    a.text = "quote \" and slash \\";
    a.mode = ProbeMode::Run;
    a.size = {3, 4};
    a.weights = {1, 2, 3, 4};
    a.turn = math::FromEuler({10, 20, 30});
    a.tint = {0.5f, 0.25f, 1, 0.75f};
    a.layers = LayerMask::Of({0, 31});
    // The lowest and the highest layer, to cover both ends of the mask.
    a.numbers = {1, 2, 3};
    a.words = {"a", ""};
    a.switches = {false, true};
    a.record.count = 5;
    a.records = {ProbeRecord{1, 2, "x", {}}};
    a.spawn = Template::FromPrefab("Crate");

    const ComponentType& type = TypeRegistry::Register<ProbeFields>("ProbeFields");
    ProbeFields b;
    PathWriteContext writer;
    RecordingContext ctx;
    // Each field goes from a to a value, into b and back to a value. Comparing the two written
    // values works for any field type, even one without an equality operator.
    for (const FieldInfo& f : type.fields) {
        ASSERT_NE(f.codec, nullptr) << f.name;
        const Value written = f.codec->Write(f.address(a), writer);
        EXPECT_TRUE(f.codec->Read(written.View(), f.address(b), ctx))
            << f.name << " " << written.ToText();
        EXPECT_EQ(f.codec->Write(f.address(b), writer), written) << f.name;
    }
    // The message is only evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(ctx.problems.empty()) << ctx.problems.front();
    EXPECT_EQ(b.text, a.text);
    EXPECT_EQ(b.records, a.records);
    // Compared by angle, because going through Euler degrees and back may round the quaternion's
    // components.
    EXPECT_LT(math::Angle(b.turn, a.turn), 1e-3f);
}

}  // namespace
}  // namespace ridge
