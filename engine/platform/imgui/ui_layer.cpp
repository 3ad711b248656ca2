/*
 * Connects the world's UI system to Dear ImGui: fonts, text measuring, screen size, and textures
 * for named sprites. The calls have an order: AddFonts while the atlas is open, FontsBuilt once it
 * is built, then SetScreenSize and Draw for each frame. Draw resolves sprite names through a cache
 * kept for the layer's lifetime.
 */
#include "engine/platform/imgui/ui_layer.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/render_backend.h"
#include "engine/render/texture.h"
#include "engine/ui/imgui/ui_imgui.h"
#include "engine/ui/ui_system.h"

#include <imgui.h>

#include <filesystem>
#include <map>

namespace ridge {

struct UiLayer::Impl {
    UiSystem* ui = nullptr;
    UiFonts fonts;
    Vec2 screen{1280, 720};
    /// Sprite and texture names resolved to content files (null: not found, asked once).
    std::map<std::string, TexturePtr, std::less<>> textures;

    // Misses are cached as null as well, so a missing sprite costs one search and one warning
    // instead of one per frame. A file added later is not noticed while this layer lives.
    TexturePtr Find(std::string_view name) {
        if (auto it = textures.find(name); it != textures.end()) return it->second;
        TexturePtr found;
        const std::string n(name);
        // A sprite is named by its content file, with or without ".png", or by its plain name
        // inside content/ui/ or content/textures/.
        for (const std::string& candidate :
             {n, n + ".png", "ui/" + n, "ui/" + n + ".png", "textures/" + n + ".png"}) {
            std::string why;
            const std::filesystem::path file = paths::ResolveContent(candidate, &why);
            std::error_code ec;
            // The error code overload keeps a file system failure from throwing; a folder of that
            // name is passed over and the next candidate tried.
            if (file.empty() || !std::filesystem::is_regular_file(file, ec)) continue;
            std::string error;
            found = Texture::Load(candidate, &error);
            if (!found) Log::Error("user interface: {}", error);
            // The first existing file decides, even if it fails to load; later candidates are not
            // tried.
            break;
        }
        if (!found)
            Log::Warn(
                "user interface: no texture for sprite '{}' in content/ (looked for "
                "'{}', '{}.png', 'ui/{}.png', 'textures/{}.png'); drawn untextured",
                n, n, n, n, n);
        textures.emplace(n, found);
        return found;
    }
};

UiLayer::UiLayer(World& world) : impl_(std::make_unique<Impl>()) { impl_->ui = &InstallUi(world); }

UiLayer::~UiLayer() = default;

bool UiLayer::AddFonts(ImFontAtlas& atlas, std::string* error) {
    return AddUiFonts(atlas, impl_->fonts, 32, DefaultUiFontFiles(), error);
}

void UiLayer::FontsBuilt() {
    // Without a regular font no measurer is set, and Draw returns early on the same condition.
    if (impl_->fonts.regular) impl_->ui->SetTextMeasurer(MakeImGuiMeasurer(impl_->fonts));
}

void UiLayer::SetScreenSize(Vec2 pixels) {
    impl_->screen = pixels;
    impl_->ui->SetScreenSize(pixels);
}

bool UiLayer::PointerOverUi(int pointerId) const { return impl_->ui->IsPointerOverUi(pointerId); }

void UiLayer::Draw(ImDrawList& list, RenderBackend& backend) {
    if (!impl_->fonts.regular) return;
    const UiTextureLookup lookup = [&](std::string_view name, ImTextureID& id, ImVec2& uv0,
                                       ImVec2& uv1) {
        TexturePtr t = impl_->Find(name);
        if (!t) return false;
        // A zero handle counts as no texture, just like a name that was not found.
        const std::uintptr_t handle = backend.TextureHandle(*t);
        if (!handle) return false;
        id = reinterpret_cast<ImTextureID>(handle);
        uv0 = ImVec2(0, 0);
        uv1 = ImVec2(1, 1);
        return true;
    };
    DrawUi(*impl_->ui, list, impl_->fonts, lookup);
}

}  // namespace ridge
