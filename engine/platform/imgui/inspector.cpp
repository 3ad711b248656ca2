/*
 * Draws a window over a running world in which objects can be picked, inspected and edited live.
 * Each draw shows the statistics, then the object tree, whose clicks set the selection, then the
 * selected object's components, so a click takes effect in the same frame. Fields of a directly
 * supported type get a widget working on the component's memory; others with a codec are shown as
 * text and come back through JSON and Value. The timing history, the selection and the edit boxes
 * persist between frames.
 */
#include "engine/platform/imgui/inspector.h"
#include "engine/platform/imgui/overlays.h"

#include "engine/core/entity.h"
#include "engine/core/layer_mask.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <typeindex>
#include <unordered_map>

namespace ridge {
namespace {

/// A text tree parsed from the inspector's edit box (JSON, as in scene files).
Value FromJson(const nlohmann::json& j) {
    if (j.is_null()) return Value();
    if (j.is_boolean()) return Value(j.get<bool>());
    // Integers are tested before is_number(), which is true for them as well: 3 stays an integer
    // while 3.0 becomes a double.
    if (j.is_number_integer()) return Value(j.get<std::int64_t>());
    if (j.is_number()) return Value(j.get<double>());
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_array()) {
        Value::List l;
        for (const auto& e : j)
            l.push_back(FromJson(e));
        return Value(std::move(l));
    }
    // What is left is an object, since the caller turns away text that did not parse.
    // nlohmann::json keeps object keys sorted, so {"b":1,"a":2} gives a record with a before b.
    Value::Record r;
    for (auto it = j.begin(); it != j.end(); ++it)
        r.emplace_back(it.key(), FromJson(it.value()));
    return Value(std::move(r));
}

/// Collects what a codec reports while reading an edited value.
class EditContext final : public ReadContext {
public:
    std::string problems;
    void Mismatch(const ValueView& found, std::string_view valid) override {
        Problem("found " + found.Describe() + ", expected " + std::string(valid));
    }
    void Problem(std::string message) override {
        // Several problems from one read end up on one line, split by "; ", each led by the path
        // at which it arose.
        if (!problems.empty()) problems += "; ";
        problems += where_ + (where_.empty() ? "" : ": ") + message;
    }
    void Enter(std::string part) override { parts_.push_back(std::move(part)), Rebuild(); }
    void Leave() override {
        if (!parts_.empty()) parts_.pop_back();
        Rebuild();
    }
    // An edited reference is reported as a problem instead of being recorded for later resolving.
    void Reference(const ValueView&, const RefTarget&) override {
        Problem("references are set in scene files, not in the inspector");
    }
    bool Resource(std::string_view, std::string_view) override { return true; }

private:
    // Parts are joined with nothing between them, so each one has to bring its own separator.
    void Rebuild() {
        where_.clear();
        for (const auto& p : parts_)
            where_ += p;
    }
    std::vector<std::string> parts_;
    std::string where_;
};

/// Text boxes of codec-edited fields keep their text while being typed in.
struct EditBuffer {
    char text[512] = {};
    std::string error;
    bool editing = false;  // the box had the keyboard last frame: keep what is being typed
};
using EditMap = std::unordered_map<ImGuiID, EditBuffer>;

// Picks a widget by the field's exact type, which is also what makes the casts of the untyped
// address valid. The simple widgets write straight into the component without calling a setter, so
// the component is not told of the change. A new type needs its branch before the codec one, which
// takes whatever is left that has a codec.
void FieldEditor(Component& c, const FieldInfo& f, EditMap& buffers) {
    void* p = f.address(c);
    const std::type_index t = f.type;
    const char* label = f.name.c_str();
    if (t == typeid(float)) {
        ImGui::DragFloat(label, static_cast<float*>(p), 0.05f);
    } else if (t == typeid(int)) {
        ImGui::DragInt(label, static_cast<int*>(p));
    } else if (t == typeid(bool)) {
        ImGui::Checkbox(label, static_cast<bool*>(p));
    } else if (t == typeid(Vec2)) {
        // ImGui treats the address of x as the start of a float array, so the members must lie
        // next to each other in memory. The same holds for the other vectors and for Color from r
        // on.
        ImGui::DragFloat2(label, &static_cast<Vec2*>(p)->x, 0.05f);
    } else if (t == typeid(Vec3)) {
        ImGui::DragFloat3(label, &static_cast<Vec3*>(p)->x, 0.05f);
    } else if (t == typeid(Vec4)) {
        ImGui::DragFloat4(label, &static_cast<Vec4*>(p)->x, 0.05f);
    } else if (t == typeid(Color)) {
        ImGui::ColorEdit4(label, &static_cast<Color*>(p)->r,
                          ImGuiColorEditFlags_Float | ImGuiColorEditFlags_HDR);
    } else if (t == typeid(Quat)) {
        Quat& q = *static_cast<Quat*>(p);
        Vec3 e = math::ToEuler(q);
        // The angles are turned back into a quaternion only when the user changes them. Otherwise
        // merely showing the field would rewrite it every frame with the rounding of two
        // conversions. Non-finite input is dropped.
        if (ImGui::DragFloat3(label, &e.x, 0.5f) && math::IsFinite(e)) q = math::FromEuler(e);
    } else if (t == typeid(LayerMask)) {
        // The mask is edited as its raw bits in hexadecimal: bits 0 and 4 set show as 00000011.
        auto& m = *static_cast<LayerMask*>(p);
        ImGui::InputScalar(label, ImGuiDataType_U32, &m.bits, nullptr, nullptr, "%08X",
                           ImGuiInputTextFlags_CharsHexadecimal);
    } else if (t == typeid(std::string) && f.codec == nullptr) {
        ImGui::TextDisabled("%s: %s", label, static_cast<std::string*>(p)->c_str());
    } else if (f.codec) {
        // Everything else with a codec (strings, enums, lists, records): edited as the text a
        // scene file would hold, applied with Enter.
        PathWriteContext wc;
        const std::string current = f.codec->Write(p, wc).ToText();
        ImGui::PushID(label);
        // The id includes the label pushed here and the component index pushed by DrawComponent,
        // so fields of the same name on two components of an object keep separate buffers.
        EditBuffer& buf = buffers[ImGui::GetID("edit")];
        // While the box is idle its text follows the field, so changes made by game code show up.
        // While it is active the refresh is skipped, or it would overwrite the typing.
        if (!buf.editing) std::snprintf(buf.text, sizeof buf.text, "%s", current.c_str());
        const bool entered = ImGui::InputText(label, buf.text, sizeof buf.text,
                                              ImGuiInputTextFlags_EnterReturnsTrue);
        buf.editing = ImGui::IsItemActive();
        if (entered) {
            // With exceptions switched off, bad input comes back as a discarded value, so
            // half-typed text cannot throw out of the middle of an ImGui frame. Strings need their
            // quotes: "abc" parses, a bare abc does not.
            const auto parsed = nlohmann::json::parse(buf.text, nullptr, false);
            if (parsed.is_discarded()) {
                buf.error = "not readable: write it as in a scene file (\"text\", 1.5, [1, 2])";
            } else {
                const Value v = FromJson(parsed);
                EditContext ctx;
                // A successful read clears the old message; a failed one shows what the context
                // collected. The message stays until the next Enter.
                buf.error = f.codec->Read(v.View(), p, ctx) ? "" : ctx.problems;
            }
        }
        if (!buf.error.empty())
            ImGui::TextColored(ImVec4(1, 0.4f, 0.3f, 1), "%s", buf.error.c_str());
        ImGui::PopID();
    } else {
        ImGui::TextDisabled("%s: (no editor for this type)", label);
    }
}

}  // namespace

// Defined here so that the header needs no ImGui types.
struct Inspector::EditBuffers {
    EditMap map;
};

// Must stay in this file: unique_ptr can only delete EditBuffers where the type is complete.
Inspector::~Inspector() = default;

// The order of these calls is the order of the checkboxes in the window.
Inspector::Inspector() : edits_(std::make_unique<EditBuffers>()) {
    AddRendererBoundsOverlay(*this);
    AddPhysicsOverlay(*this);
    AddNavigationOverlay(*this);
}

void Inspector::Record(const FrameStats& stats) {
    last_ = stats;
    // The history is a ring: historyNext_ is the slot to overwrite, and so the oldest sample once
    // the ring is full. With 120 slots, index 119 is followed by 0.
    frameHistory_[static_cast<std::size_t>(historyNext_)] = static_cast<float>(stats.frameMs);
    historyNext_ = (historyNext_ + 1) % static_cast<int>(frameHistory_.size());
}

void Inspector::DrawOverlays(World& world, RenderSystem& render) {
    // The visible flag is not consulted, so hiding the window does not switch an overlay off. An
    // overlay without a draw function is skipped, as calling an empty std::function throws.
    for (InspectorOverlay& o : overlays)
        if (o.on && o.draw) o.draw(world, render);
}

void Inspector::DrawStats() {
    const double ms = last_.frameMs;
    ImGui::Text("Frame %.2f ms (%.0f fps)   render %.2f ms", ms, ms > 0 ? 1000.0 / ms : 0.0,
                last_.renderMs);
    ImGui::Text("Views %d   draw calls %d   triangles %lld", last_.counters.views,
                last_.counters.drawCalls, static_cast<long long>(last_.counters.triangles));
    // Starting at 1 keeps the plot's scale above zero while the history is still all zeros.
    float peak = 1;
    for (float f : frameHistory_)
        peak = std::max(peak, f);
    // Passing historyNext_ as the offset makes the plot start at the oldest sample and end at the
    // newest. The scale leaves a fifth of headroom: a peak of 20 ms gives a top of 24.
    ImGui::PlotLines("##frames", frameHistory_.data(), static_cast<int>(frameHistory_.size()),
                     historyNext_, "frame time (ms)", 0, peak * 1.2f, ImVec2(-1, 50));
}

// Draws one object and, when its node is open, its children by recursion. Nodes of objects that
// are inactive, themselves or through a parent, are greyed; the colour is popped before the
// children, so each object decides its own.
void Inspector::DrawTree(Transform& t) {
    Entity& e = t.entity();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (t.childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.Get() == &e) flags |= ImGuiTreeNodeFlags_Selected;
    if (!e.activeInHierarchy())
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
    // The node's id comes from the entity's id, not its name, so objects with equal names open and
    // close separately and a rename does not fold the node.
    const bool open =
        ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<std::uintptr_t>(e.Id().Packed())),
                          flags, "%s", e.name.empty() ? "(unnamed)" : e.name.c_str());
    if (!e.activeInHierarchy()) ImGui::PopStyleColor();
    // This asks about the node just submitted, so it must come before the children are drawn. A
    // click that only opens or closes the node leaves the selection alone.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &e;
    if (open) {
        // Copy: the tree may change while game code runs, never while we draw, but keep it cheap.
        const std::vector<Transform*> children = t.children();
        for (Transform* c : children)
            DrawTree(*c);
        // Needed for each node reported open, leaves included, since those push onto ImGui's stack
        // too.
        ImGui::TreePop();
    }
}

// Draws one component under a collapsible header. The index serves as the ImGui id, which keeps
// two components of the same type apart.
void Inspector::DrawComponent(Component& c, int index) {
    ImGui::PushID(index);
    const ComponentType* type = c.Type();
    // A component that returns no type description of its own is looked up by its dynamic C++
    // type. If that finds nothing either, the "no registered fields" text is shown.
    if (!type) type = TypeRegistry::Find(std::type_index(typeid(c)));
    const std::string title = std::string(c.TypeName());
    auto* behaviour = dynamic_cast<Behaviour*>(&c);
    const bool open = ImGui::CollapsingHeader(
        title.c_str(), ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_AllowItemOverlap);
    if (behaviour) {
        // The checkbox sits on top of the header, which is why the header allows overlap; without
        // that flag the header would take the click.
        ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 20);
        bool on = behaviour->enabled();
        if (ImGui::Checkbox("##enabled", &on)) behaviour->SetEnabled(on);
    }
    if (open) {
        if (auto* t = dynamic_cast<Transform*>(&c)) {
            // A transform is edited through copies and its setters rather than as raw fields, and
            // only the value that was dragged is set.
            Vec3 p = t->localPosition(), r = t->localEulerAngles(), s = t->localScale();
            if (ImGui::DragFloat3("position", &p.x, 0.05f)) t->SetLocalPosition(p);
            if (ImGui::DragFloat3("rotation", &r.x, 0.5f)) t->SetLocalEulerAngles(r);
            if (ImGui::DragFloat3("scale", &s.x, 0.01f)) t->SetLocalScale(s);
        } else if (type && !type->fields.empty()) {
            for (const FieldInfo& f : type->fields)
                FieldEditor(c, f, edits_->map);
        } else {
            ImGui::TextDisabled("no registered fields");
        }
        if (auto* r = dynamic_cast<Renderer*>(&c)) {
            const RenderBounds b = r->bounds();
            ImGui::TextDisabled(
                "visible %s   bounds centre (%.2f, %.2f, %.2f) size (%.2f, %.2f, %.2f)",
                r->isVisible() ? "yes" : "no", b.center.x, b.center.y, b.center.z, b.size().x,
                b.size().y, b.size().z);
        }
    }
    ImGui::PopID();
}

void Inspector::DrawSelected(Entity& e) {
    char name[128];
    // The name is edited in a fixed buffer holding at most 127 bytes. It is copied back only on an
    // edit, so selecting an object with a longer name does not shorten it. The tag works the same
    // way with 63 bytes.
    std::snprintf(name, sizeof name, "%s", e.name.c_str());
    if (ImGui::InputText("name", name, sizeof name)) e.name = name;
    char tag[64];
    std::snprintf(tag, sizeof tag, "%s", e.tag.c_str());
    if (ImGui::InputText("tag", tag, sizeof tag)) e.tag = tag;
    int layer = e.layer();
    if (ImGui::SliderInt("layer", &layer, 0, 31)) e.SetLayer(layer);
    bool active = e.activeSelf();
    if (ImGui::Checkbox("active", &active)) e.SetActive(active);
    ImGui::Separator();
    int i = 0;
    // Components may be added by game code between frames, never during this walk.
    for (const auto& c : e.components())
        DrawComponent(*c, i++);
}

void Inspector::Draw(World& world) {
    if (!visible) return;
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(460, 620), ImGuiCond_FirstUseEver);
    // Begin returns false when the window is collapsed or clipped, and End is still required then.
    // Passing visible gives the window a close button that clears the flag.
    if (!ImGui::Begin("Inspector (F1)", &visible)) {
        ImGui::End();
        return;
    }
    DrawStats();
    if (!overlays.empty()) {
        ImGui::TextUnformatted("Overlays:");
        for (InspectorOverlay& o : overlays) {
            ImGui::SameLine();
            // The overlay's name is also the checkbox's ImGui id, so names should differ from one
            // another.
            ImGui::Checkbox(o.name.c_str(), &o.on);
        }
    }
    ImGui::Separator();
    ImGui::Text("Objects (%zu)", world.EntityCount());
    ImGui::BeginChild("tree", ImVec2(0, 220), true);
    const std::vector<Transform*> roots = world.Roots();
    for (Transform* r : roots)
        DrawTree(*r);
    ImGui::EndChild();
    ImGui::Separator();
    // Read after the tree so that a selection made there is used at once, and fetched anew each
    // frame because there may be no object to show.
    if (Entity* e = selected_.Get()) {
        DrawSelected(*e);
    } else {
        ImGui::TextDisabled("select an object in the tree");
    }
    ImGui::End();
}

void AddRendererBoundsOverlay(Inspector& inspector) {
    inspector.overlays.push_back({"Renderer bounds", false, [](World&, RenderSystem& rs) {
                                      for (Renderer* r : rs.Renderers()) {
                                          const RenderBounds b = r->bounds();
                                          // The box is drawn without rotation, along the world
                                          // axes. Visible renderers are yellow, the others grey.
                                          rs.DrawWireBox(b.center, b.size(), math::kIdentity,
                                                         r->isVisible()
                                                             ? Color{1, 1, 0, 0.8f}
                                                             : Color{0.5f, 0.5f, 0.5f, 0.5f});
                                      }
                                  }});
}

}  // namespace ridge
