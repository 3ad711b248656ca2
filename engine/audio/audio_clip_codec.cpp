// Clip fields in scene files: a clip name, or null.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/reflect/field_codec.h"

#include <fmt/format.h>

namespace ridge {
namespace {

// Converts a clip field between its scene-file value and an AudioClipPtr. With an audio system in
// the running world, reading loads the clip through it; without one, it only checks that a
// matching sound file exists and keeps the name. Writing takes whichever of the two the handle
// holds. A failed read reports through the context, returns false and leaves the field as it was.
class ClipCodec final : public FieldCodec {
public:
    std::string Describe() const override {
        return "an audio clip name (a sound file in content/audio/ or a generated sound, without "
               "extension) or null";
    }

    bool Read(const ValueView& value, void* field, ReadContext& ctx) const override {
        auto& clip = *static_cast<AudioClipPtr*>(field);
        if (value.IsNull()) {
            clip = nullptr;
            return true;
        }
        if (value.kind() != ValueKind::String) {
            ctx.Mismatch(value, "an audio clip name or null");
            return false;
        }
        const std::string name(value.AsString());
        // Checked ahead of both lookups, so a name with folders gets its own message instead of a
        // plain "not found".
        if (!IsPlainClipName(name)) {
            ctx.Problem(
                fmt::format("audio clip name '{}' must be a plain name without folders or "
                            "extension, e.g. \"sword_swing_1\"",
                            name));
            return false;
        }
        World* world = World::Current();
        if (AudioSystem* audio = world ? world->System<AudioSystem>() : nullptr) {
            // The file reader reports the problem with its place; the system stays quiet.
            AudioClipPtr found = audio->Clip(name, /*logMissing=*/false);
            if (!found) {
                ctx.Problem(fmt::format("no audio clip named '{}'", name));
                return false;
            }
            clip = std::move(found);
            return true;
        }
        // No audio in this world (a validation run, a test): check the name, keep it.
        std::vector<std::filesystem::path> dirs;
        // The same directory the AudioSystem constructor starts with. Without a system there is no
        // clipDirectories list to consult, nor any clip added in memory.
        if (auto generated = GeneratedAudioDirectory(); !generated.empty())
            dirs.push_back(generated);
        if (FindAudioClipFile(name, dirs).empty()) {
            ctx.Problem(fmt::format("no audio clip named '{}'", name));
            return false;
        }
        clip = AudioClipPtr::Unresolved(name);
        return true;
    }

    Value Write(const void* field, WriteContext&) const override {
        const auto& clip = *static_cast<const AudioClipPtr*>(field);
        if (clip) return Value(clip->name());
        if (!clip.unresolvedName().empty()) return Value(clip.unresolvedName());
        return Value(nullptr);
    }
};

}  // namespace

const FieldCodec* AudioClipPtr::Codec() {
    // One stateless codec serves every clip field; being static, it keeps the returned pointer
    // valid between calls.
    static const ClipCodec codec;
    return &codec;
}

AudioClipPtr AudioClipPtr::Unresolved(std::string name) {
    AudioClipPtr p;
    p.name_ = std::move(name);
    return p;
}

}  // namespace ridge
