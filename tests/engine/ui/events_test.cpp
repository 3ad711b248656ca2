// Pointer events: the topmost widget takes the click, canvas groups and overlays block or pass
// it, buttons raise press and release for pads, and bound calls run in order with their
// static arguments.
#include "engine/core/log.h"
#include "engine/reflect/field_codec.h"
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace ridge {
namespace {

std::vector<std::string>* gCalls = nullptr;

/// A component with one named method per argument kind, recording every call.
class CallRecorder : public Behaviour {
public:
    static void Reflect(TypeInfo<CallRecorder>& t) {
        t.method("ping", &CallRecorder::Ping)
            .method("cisloLevelu", &CallRecorder::Level)
            .method("volume", &CallRecorder::Volume)
            .method("nazevLevelu", &CallRecorder::Scene)
            .method("flag", &CallRecorder::Flag)
            .method("Options", &CallRecorder::Options);
    }
    void Ping() { Note("ping"); }
    void Level(int a) { Note("cisloLevelu " + std::to_string(a)); }
    void Volume(float v) { Note("volume " + std::to_string(v)); }
    void Scene(std::string a) { Note("nazevLevelu " + a); }
    void Flag(bool b) { Note(b ? "flag on" : "flag off"); }
    void Options(Ref<Entity> clicked) { Note("Options " + (clicked ? clicked->name : "null")); }

private:
    static void Note(const std::string& s) {
        if (gCalls) gCalls->push_back(s);
    }
};

class EventsTest : public UiFixture {
protected:
    EventsTest() {
        TypeRegistry::Register<CallRecorder>("CallRecorder");
        gCalls = &calls;
    }
    ~EventsTest() override { gCalls = nullptr; }

    /// A button whose onClick appends its name to `clicks`.
    Button& Counted(Entity& parent, const std::string& name, Vec2 centre, Vec2 size = {100, 40}) {
        Button& b = MakeButton(parent, name, centre, size);
        b.onClick += [this, name] { clicks.push_back(name); };
        return b;
    }

    std::vector<std::string> calls;
    std::vector<std::string> clicks;
};

TEST_F(EventsTest, ClickGoesToTheTopmostWidgetOnly) {
    Entity& canvas = MakeCanvas();
    Counted(canvas, "back", {400, 300}, {300, 200});
    Counted(canvas, "front", {400, 300});  // later in the tree: drawn on top
    Click({400, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"front"}));
    Click({300, 250});  // only the big one is here
    EXPECT_EQ(clicks, (std::vector<std::string>{"front", "back"}));

    // A canvas with a higher sorting order lies above, whatever the creation order.
    Entity& popup = MakeCanvas("Popup", 5);
    Counted(popup, "popupButton", {400, 300});
    Entity& under = MakeCanvas("Under", -5);
    Counted(under, "underButton", {400, 300});
    Click({400, 300});
    EXPECT_EQ(clicks.back(), "popupButton");
}

TEST_F(EventsTest, CanvasGroupsBlockOrPassTheClick) {
    Entity& canvas = MakeCanvas();
    Counted(canvas, "below", {400, 300});
    Entity& panel = MakeStretched(canvas, "panel");
    auto& group = panel.Add<CanvasGroup>();
    Counted(panel, "inPanel", {400, 300});

    // Not interactable: the panel's button takes the hit and does nothing, nothing below fires.
    group.interactable = false;
    Click({400, 300});
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(ui->IsPointerOverUi(0));

    // Rays pass through the group: the click reaches the button underneath.
    group.interactable = true;
    group.blocksRaycasts = false;
    Click({400, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"below"}));

    // A disabled group has no effect; a nested group that ignores its parents decides alone.
    group.SetEnabled(false);
    Click({400, 300});
    EXPECT_EQ(clicks.back(), "inPanel");
    group.SetEnabled(true);
    group.interactable = false;
    group.blocksRaycasts = true;
    auto& own = panel.transform().GetChild(0).entity().Add<CanvasGroup>();
    own.ignoreParentGroups = true;
    Click({400, 300});
    EXPECT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks.back(), "inPanel");
}

TEST_F(EventsTest, ModalOverlayBlocksEverythingUnderIt) {
    Entity& hud = MakeCanvas("Hud");
    Counted(hud, "attack", {700, 100});
    Entity& modal = MakeCanvas("Modal", 10);
    Entity& shade = MakeStretched(modal, "shade");
    shade.Add<Image>().color = {0, 0, 0, 0.5f};
    Counted(modal, "ok", {400, 300});
    modal.SetActive(false);
    Click({700, 100});
    EXPECT_EQ(clicks, (std::vector<std::string>{"attack"}));

    modal.SetActive(true);
    Click({700, 100});  // lands on the shade
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(ui->IsPointerOverUi());
    Click({400, 300});
    EXPECT_EQ(clicks.back(), "ok");

    // A text on top of a button passes the click on to the button it belongs to.
    modal.SetActive(false);
    Entity& label = MakeStretched(hud.transform().Find("attack")->entity(), "label");
    label.Add<Text>().text = "Attack";
    EXPECT_EQ(ui->Raycast({700, 100}), label.Get<Text>());
    Click({700, 100});
    EXPECT_EQ(clicks.back(), "attack");
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(EventsTest, PadButtonsReportPressAndReleaseAndClickOnlyInside) {
    Entity& canvas = MakeCanvas();
    Button& up = MakeButton(canvas, "Up", {100, 100}, {80, 80});
    std::vector<std::string> events;
    up.onPointerDown += [&] { events.push_back("down"); };
    up.onPointerUp += [&] { events.push_back("up"); };
    up.onClick += [&] { events.push_back("click"); };

    ui->PointerDown(1, {100, 100});
    world.Frame(1.0 / 60);
    EXPECT_TRUE(up.isPressed());
    EXPECT_TRUE(ui->IsPointerCaptured(1));
    ui->PointerMove(1, {300, 300});
    ui->PointerUp(1, {300, 300});  // released outside: a release, no click
    world.Frame(1.0 / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    EXPECT_FALSE(up.isPressed());
    EXPECT_FALSE(ui->IsPointerCaptured(1));

    // A button hidden while held still reports its release.
    events.clear();
    ui->PointerDown(2, {100, 100});
    world.Frame(1.0 / 60);
    up.entity().SetActive(false);
    ui->PointerUp(2, {100, 100});
    world.Frame(1.0 / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));

    // Two fingers, and a cancelled touch: release without click.
    up.entity().SetActive(true);
    events.clear();
    ui->PointerDown(3, {100, 100});
    ui->PointerCancel(3);
    ui->PointerDown(4, {90, 90});
    ui->PointerUp(4, {110, 110});
    world.Frame(1.0 / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "down", "up", "click"}));

    // Not interactable: nothing at all.
    events.clear();
    up.interactable = false;
    Click({100, 100});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(up.CurrentTint(), up.disabledColor);
}

TEST_F(EventsTest, BoundCallsRunInOrderWithTheirStaticArguments) {
    Entity& canvas = MakeCanvas();
    Entity& menu = world.CreateEntity("Menu");
    menu.Add<CallRecorder>();
    Entity& back = world.CreateEntity("Back");
    Button& level = MakeButton(canvas, "Level 12", {400, 300}, {100, 40});
    auto call = [&](std::string method, MethodArg arg) {
        PersistentCall c;
        c.target = &menu;
        c.method = std::move(method);
        c.argument = std::move(arg);
        return c;
    };
    level.onClick.calls = {call("cisloLevelu", 12), call("nazevLevelu", std::string("3_Village")),
                           call("volume", 0.25f),   call("volume", 2),
                           call("flag", true),      call("Options", Ref<Entity>(&back)),
                           call("ping", {})};
    level.onClick += [&] { calls.push_back("code listener"); };
    Click({400, 300});
    EXPECT_EQ(calls, (std::vector<std::string>{"cisloLevelu 12", "nazevLevelu 3_Village",
                                               "volume 0.250000", "volume 2.000000", "flag on",
                                               "Options Back", "ping", "code listener"}));

    // A call that finds no method is an error naming it, once; the others still run.
    calls.clear();
    level.onClick.calls.insert(level.onClick.calls.begin(), call("cisloLevelu", std::string("x")));
    LogCapture log;
    Click({400, 300});
    Click({400, 300});
    EXPECT_EQ(log.Count("no component on 'Menu' has a method 'cisloLevelu' taking string",
                        LogLevel::Error),
              1);
    EXPECT_EQ(calls.size(), 16u);

    // The built-in SetActive switches the target object.
    PersistentCall hide;
    hide.target = &back;
    hide.method = "SetActive";
    hide.argument = false;
    level.onClick.calls = {hide};
    Click({400, 300});
    EXPECT_FALSE(back.activeSelf());
}

/// Collects what a codec reports and resolves references against one world by object name.
class TestReadContext final : public ReadContext {
public:
    explicit TestReadContext(World& w) : world_(w) {}
    void Mismatch(const ValueView& found, std::string_view valid) override {
        problems.push_back(found.Describe() + " is not " + std::string(valid));
    }
    void Problem(std::string message) override { problems.push_back(std::move(message)); }
    void Enter(std::string) override {}
    void Leave() override {}
    void Reference(const ValueView& value, const RefTarget& target) override {
        target.assign(target.field, world_.Find(value.AsString()));
    }
    bool Resource(std::string_view, std::string_view) override { return true; }
    std::vector<std::string> problems;

private:
    World& world_;
};

TEST_F(EventsTest, SceneFilesWriteBoundCallsAsRecords) {
    Entity& menu = world.CreateEntity("Menu");
    menu.Add<CallRecorder>();
    world.CreateEntity("Back");
    Value list{Value::List{}};
    auto& items = std::get<Value::List>(list.data);
    items.push_back(Value().Set("target", "Menu").Set("method", "cisloLevelu").Set("argument", 7));
    items.push_back(Value().Set("target", "Menu").Set("method", "volume").Set("argument", 0.5));
    items.push_back(Value()
                        .Set("target", "Menu")
                        .Set("component", "CallRecorder")
                        .Set("method", "Options")
                        .Set("object", "Back"));
    items.push_back(Value().Set("target", "Menu").Set("method", "volume").Set("dynamic", true));

    UiEvent<float> event;
    TestReadContext ctx(world);
    const FieldCodec* codec = CodecFor<UiEvent<float>>();
    ASSERT_NE(codec, nullptr);
    ASSERT_TRUE(codec->Read(list.View(), &event, ctx))
        << (ctx.problems.empty() ? "" : ctx.problems[0]);
    ASSERT_EQ(event.calls.size(), 4u);
    EXPECT_EQ(KindOf(event.calls[0].argument), ArgKind::Int);
    EXPECT_EQ(KindOf(event.calls[1].argument), ArgKind::Float);
    EXPECT_EQ(event.calls[2].component, "CallRecorder");
    EXPECT_TRUE(event.calls[3].dynamic);

    Entity& owner = world.CreateEntity("Slider");
    auto& slider = owner.Add<Slider>();
    event.Invoke(slider, "onValueChanged", 0.75f);
    EXPECT_EQ(calls, (std::vector<std::string>{"cisloLevelu 7", "volume 0.500000", "Options Back",
                                               "volume 0.750000"}));
    PathWriteContext out;
    const Value written = codec->Write(&event, out);
    EXPECT_NE(written.ToText().find("\"dynamic\""), std::string::npos) << written.ToText();

    // Mistakes are reported, not guessed at.
    Value bad{Value::List{}};
    auto& wrong = std::get<Value::List>(bad.data);
    wrong.push_back(Value().Set("target", "Menu"));  // no method
    wrong.push_back(
        Value().Set("target", "Menu").Set("method", "f").Set("argument", 1).Set("object", "Back"));
    wrong.push_back(Value().Set("target", "Menu").Set("method", "f").Set("arg", 1));  // typo
    ctx.problems.clear();
    EXPECT_FALSE(codec->Read(bad.View(), &event, ctx));
    EXPECT_GE(ctx.problems.size(), 3u);
}

}  // namespace
}  // namespace ridge
