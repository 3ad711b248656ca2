/*
 * Turns a glTF file or a block of bytes into a `ModelAsset` that owns its data. Load and
 * FromMemory run an Assimp importer and pass its scene to Finish, which fills a new asset through
 * one `Reader`: materials first, then the node tree, then a part for each mesh a node refers to.
 * The scene belongs to the importer, a local of the calling function, so nothing in the asset may
 * point into it. Get sits in front of Load with a cache, guarded by a mutex, of weak references
 * and remembered errors. A failure comes back as null with a text naming the model.
 */
#include "engine/render/model_asset.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/image.h"

// The model library stays inside this file: no other file of ours includes its headers.
#include <assimp/GltfMaterial.h>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace ridge {
namespace {

namespace fs = std::filesystem;

/// Largest model file read (a character with its buffer is well under this).
constexpr std::uintmax_t kMaxModelBytes = 256 * paths::kMiB;

// ---------------------------------------------------------------- conversions

/// glTF's frame mirrored in x: ours. Applied on both sides of a matrix (S · M · S).
Mat4 Mirrored(const aiMatrix4x4& m) {
    // Each element takes the sign of its row times that of its column, so only elements with
    // exactly one index at 0 change sign. A translation (2, 3, 4) becomes (-2, 3, 4), while the x
    // scale at row 0, column 0 keeps its sign.
    const float sign[4] = {-1, 1, 1, 1};
    const float rows[4][4] = {{m.a1, m.a2, m.a3, m.a4},
                              {m.b1, m.b2, m.b3, m.b4},
                              {m.c1, m.c2, m.c3, m.c4},
                              {m.d1, m.d2, m.d3, m.d4}};
    Mat4 out(1.0f);
    // Assimp names its elements row by row and glm indexes by column first, hence `out[c][r]` from
    // `rows[r][c]`.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[c][r] = rows[r][c] * sign[r] * sign[c];
    return out;
}

// The sRGB curve: a straight line near black, a power above it. Linear 0.5 gives 1.055 * 0.749 -
// 0.055, about 0.735. Input is clamped to 0..1 first, and NaN or infinity becomes 0.
float ToSrgb(float linear) {
    if (!std::isfinite(linear)) return 0;
    const float c = math::Clamp01(linear);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

// Alpha is coverage, not light, so it is clamped but not put through the curve; a non-finite alpha
// counts as opaque.
Color ScreenColor(const aiColor4D& c) {
    return {ToSrgb(c.r), ToSrgb(c.g), ToSrgb(c.b), std::isfinite(c.a) ? math::Clamp01(c.a) : 1};
}

bool Finite(const Mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

// ---------------------------------------------------------------- reading

struct Reader {
    // A reference into the importer's memory: a `Reader` must not outlive the importer that made
    // the scene.
    const aiScene& scene;
    /// Messages name the model by this ("models/characters/ranger.gltf").
    std::string name;
    /// Content folder of the model file, for its relative texture paths ("" from memory).
    fs::path folder;
    bool fromMemory = false;
    ModelAsset& out;
    // Holds failed reads too, as null, so a bad texture used by several materials is tried and
    // logged only once.
    std::map<std::string, TexturePtr> textures;  // by the path the file gives

    /// The picture `ref` names (read once per model), or null after one logged error.
    TexturePtr Texture(const aiString& ref) {
        const std::string key = ref.C_Str();
        // Tested by presence, not by value: a null entry is an answer as well.
        if (auto it = textures.find(key); it != textures.end()) return it->second;
        std::string error;
        TexturePtr t = LoadTexture(key, error);
        if (!t) Log::Error("model '{}': texture '{}': {}", name, key, error);
        textures.emplace(key, t);
        return t;
    }

    // Looks among the embedded pictures first and only then treats `ref` as a path. It returns
    // null with the reason in `error` and leaves the logging to its caller, Texture.
    TexturePtr LoadTexture(const std::string& ref, std::string& error) {
        if (const aiTexture* embedded = scene.GetEmbeddedTexture(ref.c_str())) {
            RgbaImage img;
            const std::string what = name + " " + ref;
            // With a height of 0, Assimp's `mWidth` is the number of bytes in the compressed
            // picture, not a width in pixels.
            if (embedded->mHeight == 0) {  // a compressed picture (PNG, JPEG...) as bytes
                const std::string_view bytes(reinterpret_cast<const char*>(embedded->pcData),
                                             embedded->mWidth);
                if (!DecodeImage(bytes, what, img, &error)) return nullptr;
            } else {
                img = RgbaImage::Filled(static_cast<int>(embedded->mWidth),
                                        static_cast<int>(embedded->mHeight), 0, 0, 0);
                for (int y = 0; y < img.height; ++y)
                    for (int x = 0; x < img.width; ++x) {
                        // Texels are stored row after row: in a picture 4 wide, x = 1, y = 2 is
                        // texel 9. They are copied channel by channel because `aiTexel` keeps its
                        // bytes in another order than RGBA.
                        const aiTexel& t =
                            embedded->pcData[static_cast<std::size_t>(y) * embedded->mWidth +
                                             static_cast<std::size_t>(x)];
                        std::uint8_t* p = img.At(x, y);
                        p[0] = t.r;
                        p[1] = t.g;
                        p[2] = t.b;
                        p[3] = t.a;
                    }
            }
            // Inside `Reader` the plain name Texture is the method, so the type needs its
            // namespace here. In `Texture::Load` it does not, since lookup before `::` passes over
            // functions.
            return std::make_shared<ridge::Texture>(std::move(img), what);
        }
        // Assimp writes a reference to an embedded picture as `*` and its index, such as `*0`. One
        // that gets this far matched no picture and must not be tried as a file name.
        if (ref.empty() || ref[0] == '*') {
            error = "the file holds no such embedded picture";
            return nullptr;
        }
        if (fromMemory) {
            error = "a model read from memory cannot reach files beside it";
            return nullptr;
        }
        // Relative to the model file, and inside the content folder ("../../textures/x.png"
        // from models/characters/ is textures/x.png).
        const fs::path relative = fs::path(ref);
        if (relative.is_absolute()) {
            error = "an absolute path is refused (textures are named relative to the model)";
            return nullptr;
        }
        // Normalizing folds each `..` into the folder before it, so any that remain at the front
        // climb above the content root: `../../x.png` from `models` becomes `../x.png` and is
        // refused below.
        const std::string contentPath = (folder / relative).lexically_normal().generic_string();
        if (contentPath.rfind("..", 0) == 0) {
            error = "the path leads out of the content folder";
            return nullptr;
        }
        return Texture::Load(contentPath, &error);
    }

    // Adds one material per scene material in the same order, so a mesh's `mMaterialIndex` can be
    // used directly as an index into `out.materials`.
    void Materials() {
        for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
            const aiMaterial& src = *scene.mMaterials[i];
            auto m = std::make_shared<Material>();
            aiString matName;
            if (src.Get(AI_MATKEY_NAME, matName) == AI_SUCCESS) m->name = matName.C_Str();
            aiColor4D base(1, 1, 1, 1);
            // The glTF base colour wins, then the older diffuse key; when neither is present
            // `base` stays opaque white.
            if (src.Get(AI_MATKEY_BASE_COLOR, base) != AI_SUCCESS)
                src.Get(AI_MATKEY_COLOR_DIFFUSE, base);
            m->color = ScreenColor(base);
            aiString path;
            if (src.GetTexture(aiTextureType_BASE_COLOR, 0, &path) == AI_SUCCESS ||
                src.GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS) {
                // A base colour picture that cannot be read shows as the checker placeholder
                // (the fault is seen, not a plain white surface); a missing map is left out.
                m->mainTexture = Texture(path);
                if (!m->mainTexture) m->mainTexture = Texture::Placeholder();
            }
            // Unlike the base colour, a normal map that fails to load leaves a null pointer and no
            // placeholder: checker colours read as normals would bend the lighting.
            if (src.GetTexture(aiTextureType_NORMALS, 0, &path) == AI_SUCCESS)
                m->normalTexture = Texture(path);
            // The picture glTF packs metalness and roughness into is asked for first, a separate
            // roughness picture second.
            if (src.GetTexture(AI_MATKEY_GLTF_PBRMETALLICROUGHNESS_METALLICROUGHNESS_TEXTURE,
                               &path) == AI_SUCCESS ||
                src.GetTexture(aiTextureType_DIFFUSE_ROUGHNESS, 0, &path) == AI_SUCCESS)
                m->roughnessTexture = Texture(path);
            // Shared by the two reads below; each uses it only after its own Get succeeds, so a
            // leftover value never reaches the other field.
            float f = 0;
            if (src.Get(AI_MATKEY_ROUGHNESS_FACTOR, f) == AI_SUCCESS && std::isfinite(f))
                m->roughness = math::Clamp01(f);
            if (src.Get(AI_MATKEY_METALLIC_FACTOR, f) == AI_SUCCESS && std::isfinite(f))
                m->metallic = math::Clamp01(f);
            int twoSided = 0;
            if (src.Get(AI_MATKEY_TWOSIDED, twoSided) == AI_SUCCESS) m->doubleSided = twoSided != 0;
            aiString alphaMode;
            // Any other mode, or none, leaves the blending and cutoff `Material` starts with.
            if (src.Get(AI_MATKEY_GLTF_ALPHAMODE, alphaMode) == AI_SUCCESS) {
                const std::string mode = alphaMode.C_Str();
                if (mode == "BLEND") {
                    m->blend = BlendMode::Transparent;
                } else if (mode == "MASK") {
                    // Stands when the file gives no cutoff, as the result of the Get is not
                    // checked.
                    float cutoff = 0.5f;
                    src.Get(AI_MATKEY_GLTF_ALPHACUTOFF, cutoff);
                    m->alphaCutoff = std::isfinite(cutoff) ? math::Clamp01(cutoff) : 0.5f;
                }
            }
            out.materials.push_back(std::move(m));
        }
        if (out.materials.empty()) {  // parts always have a material to point at
            auto m = std::make_shared<Material>();
            m->name = "default";
            out.materials.push_back(std::move(m));
        }
    }

    // Walks the tree parent first. `out.nodes` and `order` grow together, so `order[i]` is the
    // source of `out.nodes[i]`, which Read relies on, and a parent's index is always lower than
    // its children's.
    void Nodes(const aiNode& node, int parent, std::vector<const aiNode*>& order) {
        ModelNode n;
        n.name = node.mName.C_Str();
        n.parent = parent;
        n.local = Mirrored(node.mTransformation);
        // A broken transform becomes identity, so that one bad node does not spread NaN to the
        // world matrices of everything below it.
        if (!Finite(n.local)) n.local = Mat4(1.0f);
        // The parent's `world` is final by now because parents are added before their children.
        n.world = parent >= 0 ? out.nodes[static_cast<std::size_t>(parent)].world * n.local
                              : n.local;
        // Taken before the push, so it is the index this node gets, and it becomes `parent` for
        // the children.
        const int index = static_cast<int>(out.nodes.size());
        out.nodes.push_back(std::move(n));
        order.push_back(&node);
        for (unsigned c = 0; c < node.mNumChildren; ++c)
            if (node.mChildren[c]) Nodes(*node.mChildren[c], index, order);
    }

    // Returns the first match in tree order, so among nodes sharing a name the one met first wins;
    // -1 when there is none.
    int FindNode(const std::string& nodeName) const {
        for (std::size_t i = 0; i < out.nodes.size(); ++i)
            if (out.nodes[i].name == nodeName) return static_cast<int>(i);
        return -1;
    }

    /// The part of one triangle mesh at `node`; false (with a warning) when it has nothing to draw.
    bool Part(const aiMesh& src, int node, ModelPart& part) {
        if (!src.HasFaces() || src.mNumVertices == 0 || !src.mVertices) return false;
        auto mesh = std::make_shared<Mesh>();
        mesh->name = src.mName.length > 0 ? src.mName.C_Str() : "mesh";
        const unsigned n = src.mNumVertices;
        std::vector<Vec3> positions(n), normals;
        for (unsigned v = 0; v < n; ++v) {
            const aiVector3D& p = src.mVertices[v];
            // The same mirror in x as Mirrored applies to matrices; vertices and transforms have
            // to agree or parts would land on the wrong side.
            positions[v] = Vec3(-p.x, p.y, p.z);
            // A single non-finite vertex would make the bounds of the whole mesh useless, so it is
            // moved to the origin of the mesh.
            if (!math::IsFinite(positions[v])) positions[v] = Vec3(0);
        }
        if (src.mNormals) {
            normals.resize(n);
            for (unsigned v = 0; v < n; ++v) {
                const aiVector3D& d = src.mNormals[v];
                normals[v] = Vec3(-d.x, d.y, d.z);
                if (!math::IsFinite(normals[v])) normals[v] = Vec3(0, 1, 0);
            }
        }
        std::vector<std::uint32_t> triangles;
        // An upper limit: faces skipped below leave some of it unused.
        triangles.reserve(static_cast<std::size_t>(src.mNumFaces) * 3);
        for (unsigned f = 0; f < src.mNumFaces; ++f) {
            const aiFace& face = src.mFaces[f];
            if (face.mNumIndices != 3) continue;  // points and lines are left out
            const unsigned a = face.mIndices[0], b = face.mIndices[1], c = face.mIndices[2];
            // One index past the vertices drops that triangle only; the rest of the mesh is still
            // drawn.
            if (a >= n || b >= n || c >= n) continue;
            // Mirroring turns a triangle inside out: reverse it to keep its front.
            triangles.insert(triangles.end(), {a, c, b});
        }
        if (triangles.empty()) return false;
        mesh->SetVertices(std::move(positions));
        if (!normals.empty()) mesh->SetNormals(std::move(normals));
        // Only the first set of texture coordinates and, below, the first set of vertex colours
        // are used.
        if (src.mTextureCoords[0]) {
            std::vector<Vec2> uv(n);
            for (unsigned v = 0; v < n; ++v) {
                uv[v] = Vec2(src.mTextureCoords[0][v].x, src.mTextureCoords[0][v].y);
                if (!std::isfinite(uv[v].x) || !std::isfinite(uv[v].y)) uv[v] = Vec2(0);
            }
            mesh->SetUV(std::move(uv));
        }
        if (src.mColors[0]) {
            std::vector<Color> colors(n);
            for (unsigned v = 0; v < n; ++v) colors[v] = ScreenColor(src.mColors[0][v]);
            mesh->SetColors(std::move(colors));
        }
        mesh->SetTriangles(std::move(triangles));
        // Comes after SetTriangles, since normals are worked out from both the positions and the
        // triangles.
        if (!src.mNormals) mesh->RecalculateNormals();

        // An index out of range falls back to material 0, which exists because Materials adds a
        // default when the file has none.
        part.material = src.mMaterialIndex < out.materials.size()
                            ? static_cast<int>(src.mMaterialIndex)
                            : 0;
        part.node = node;
        // Has to happen before `mesh` is moved into the part, as Skinning writes the bone weights
        // to it.
        if (src.HasBones()) Skinning(src, *mesh, part);
        part.mesh = std::move(mesh);
        return true;
    }

    // Turns Assimp's lists of vertices per bone into up to four bones per vertex. `influences` and
    // `used` are indexed by vertex, and `used` counts the slots filled so far.
    void Skinning(const aiMesh& src, Mesh& mesh, ModelPart& part) {
        const unsigned n = src.mNumVertices;
        auto skin = std::make_shared<Skin>();
        std::vector<BoneWeights> influences(n, BoneWeights{{0, 0, 0, 0}, {0, 0, 0, 0}});
        std::vector<int> used(n, 0);
        // Joint indices are stored in 16 bits, so bones past this count are left out and the cast
        // below cannot wrap.
        const unsigned bones = std::min(src.mNumBones, 65535u);
        for (unsigned b = 0; b < bones; ++b) {
            const aiBone* bone = src.mBones[b];
            // A null bone still gets an entry in all three lists. Joint names, joint nodes and
            // inverse binds are matched by position, and skipping one would shift every later
            // joint.
            const std::string jointName = bone ? bone->mName.C_Str() : std::string();
            skin->jointNames.push_back(jointName);
            part.jointNodes.push_back(FindNode(jointName));
            // The offset matrix takes a vertex from the mesh to the bone. Mirrored on both sides,
            // it takes our mirrored vertex to the mirrored bone.
            Mat4 inv = bone ? Mirrored(bone->mOffsetMatrix) : Mat4(1.0f);
            skin->inverseBind.push_back(Finite(inv) ? inv : Mat4(1.0f));
            if (!bone || !bone->mWeights) continue;
            for (unsigned w = 0; w < bone->mNumWeights; ++w) {
                const aiVertexWeight& vw = bone->mWeights[w];
                // Written as `!(w > 0)` so that NaN is refused along with zero and negative
                // weights; the finite test then catches infinity.
                if (vw.mVertexId >= n || !(vw.mWeight > 0) || !std::isfinite(vw.mWeight)) continue;
                BoneWeights& bw = influences[vw.mVertexId];
                int& k = used[vw.mVertexId];
                std::size_t slot = static_cast<std::size_t>(k);
                if (k >= 4) {
                    // Keep the four strongest: replace the weakest when this one is stronger.
                    slot = static_cast<std::size_t>(
                        std::min_element(bw.weights.begin(), bw.weights.end()) -
                        bw.weights.begin());
                    // With 0.4, 0.3, 0.2 and 0.1 held, a new 0.25 takes the place of the 0.1,
                    // while a new 0.05 is dropped. On a tie the earlier bone stays.
                    if (bw.weights[slot] >= vw.mWeight) continue;
                } else {
                    ++k;
                }
                bw.bones[slot] = static_cast<std::uint16_t>(b);
                bw.weights[slot] = vw.mWeight;
            }
        }
        if (skin->jointNames.empty()) {
            part.jointNodes.clear();
            return;
        }
        // The mesh scales each vertex's weights to add up to 1 (a vertex with none follows
        // the skin's first joint).
        mesh.SetBoneWeights(std::move(influences));
        part.skin = std::move(skin);
    }

    // The order matters: Part checks material indices against `out.materials`, and Skinning looks
    // joints up in `out.nodes`, so both lists must be complete before the first mesh is read.
    bool Read(std::string& error) {
        Materials();
        std::vector<const aiNode*> order;
        if (scene.mRootNode) Nodes(*scene.mRootNode, -1, order);
        bool anyBounds = false;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const aiNode& node = *order[i];
            // A mesh that two nodes refer to gives two parts, each with its own converted `Mesh`.
            for (unsigned k = 0; k < node.mNumMeshes; ++k) {
                const unsigned m = node.mMeshes[k];
                if (m >= scene.mNumMeshes || !scene.mMeshes[m]) continue;
                ModelPart part;
                if (!Part(*scene.mMeshes[m], static_cast<int>(i), part)) continue;
                const RenderBounds local = part.mesh->bounds();
                // Skinned vertices are already in the model's space, so only a static part's box
                // is moved by its node.
                const RenderBounds b =
                    part.skin ? local : local.Transformed(out.nodes[i].world);
                // The first box replaces the default one; encapsulating it instead would pull
                // whatever `bounds` starts with into the result.
                if (!anyBounds)
                    out.bounds = b;
                else
                    out.bounds.Encapsulate(b);
                anyBounds = true;
                out.parts.push_back(std::move(part));
            }
        }
        if (out.parts.empty()) {
            error = "the file holds no triangles to draw";
            return false;
        }
        return true;
    }
};

// Part depends on these steps: triangulation because it skips faces without three corners,
// generated normals for files that have none. FlipUVs undoes the turn Assimp's glTF reader gives
// v, so that v = 0 is the top row again.
constexpr unsigned kSteps = aiProcess_Triangulate | aiProcess_SortByPType |
                            aiProcess_GenSmoothNormals | aiProcess_LimitBoneWeights |
                            aiProcess_ValidateDataStructure | aiProcess_FlipUVs;

// Must run before the importer reads, as the steps look these settings up while they work. Points
// and lines are removed after sorting, and bone weights are limited to the four that `BoneWeights`
// holds.
void Configure(Assimp::Importer& importer) {
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    importer.SetPropertyInteger(AI_CONFIG_PP_LBW_MAX_WEIGHTS, 4);
}

// The shared end of both ways to read. `scene` is null when the importer failed, and its own
// message then becomes the reason.
std::shared_ptr<const ModelAsset> Finish(Assimp::Importer& importer, const aiScene* scene,
                                         const std::string& name, const fs::path& folder,
                                         bool fromMemory, std::string* error) {
    const auto fail = [&](const std::string& why) -> std::shared_ptr<const ModelAsset> {
        if (error) *error = "model '" + name + "': " + why;
        return nullptr;
    };
    if (!scene) {
        std::string why = importer.GetErrorString();
        if (why.empty()) why = "it is not a glTF 2.0 model";
        return fail(why);
    }
    // Tested before the incomplete flag, so a file without meshes gets this clearer reason even if
    // it is flagged too.
    if (scene->mNumMeshes == 0) return fail("the file holds no triangles to draw");
    if (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) return fail("the file is incomplete");
    auto asset = std::make_shared<ModelAsset>();
    asset->path = name;
    // Filled by position, so the values must follow the order of `Reader`'s members. It writes
    // straight into `asset`, which is dropped if Read fails.
    Reader reader{*scene, name, folder, fromMemory, *asset, {}};
    std::string why;
    if (!reader.Read(why)) return fail(why);
    return asset;
}

bool IsModelFile(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    // Upper case passes as well, so `Ranger.GLB` is accepted. The `unsigned char` matters: tolower
    // is undefined for negative values, which a plain char may hold.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".gltf" || ext == ".glb";
}

}  // namespace

std::shared_ptr<const ModelAsset> ModelAsset::Load(const std::string& contentPath,
                                                   std::string* error) {
    const auto fail = [&](const std::string& why) -> std::shared_ptr<const ModelAsset> {
        if (error) *error = "model '" + contentPath + "': " + why;
        return nullptr;
    };
    if (!IsModelFile(contentPath))
        return fail("models are glTF 2.0 files (.gltf with its .bin, or .glb)");
    std::string why;
    const fs::path file = paths::ResolveContent(contentPath, &why);
    if (file.empty()) return fail(why);
    // The overloads taking an error code are used so that a file system fault becomes a reason in
    // `error` and not an exception.
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::exists(status)) return fail("no such file in the content folder");
    if (!fs::is_regular_file(status)) return fail("it is not a regular file");
    // Checked before the importer opens the file, so an oversized one is turned down without being
    // read into memory.
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return fail("its size cannot be read (" + ec.message() + ")");
    if (size == 0) return fail("the file is empty");
    if (size > kMaxModelBytes)
        return fail(std::to_string(size) + " bytes is more than the " +
                    std::to_string(kMaxModelBytes) + " a model may have");
    Assimp::Importer importer;
    Configure(importer);
    const aiScene* scene = importer.ReadFile(file.string(), kSteps);
    // The folder is the content-relative one, not the one on disk, because LoadTexture builds
    // content paths from it: `models/characters` for `models/characters/ranger.gltf`.
    return Finish(importer, scene, contentPath, fs::path(contentPath).parent_path(), false,
                  error);
}

std::shared_ptr<const ModelAsset> ModelAsset::FromMemory(std::string_view bytes,
                                                         const std::string& name,
                                                         std::string* error) {
    if (bytes.empty()) {
        if (error) *error = "model '" + name + "': the file is empty";
        return nullptr;
    }
    Assimp::Importer importer;
    Configure(importer);
    // The hint only picks the reader to try first; a .glb's own header is recognised as well.
    const bool binary = bytes.size() >= 4 && bytes.substr(0, 4) == "glTF";
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), kSteps,
                                                       binary ? "glb" : "gltf");
    return Finish(importer, scene, name, {}, true, error);
}

std::shared_ptr<const ModelAsset> ModelAsset::Get(const std::string& contentPath,
                                                  std::string* error, bool* firstFailure) {
    if (firstFailure) *firstFailure = false;
    // Keyed by the file itself, so two content folders (tests) never share an entry.
    std::string why;
    const fs::path file = paths::ResolveContent(contentPath, &why);
    // Normalized so that different spellings of one path share an entry. A path that does not
    // resolve is keyed by its own text, which lets its failure be remembered too.
    const std::string key = file.empty() ? contentPath : file.lexically_normal().string();
    struct Entry {
        // Weak, so the cache never keeps a model in memory: once the last user lets go, the next
        // call reads the file again.
        std::weak_ptr<const ModelAsset> asset;
        std::string error;  // set for a file that could not be read
    };
    static std::mutex mutex;
    static std::map<std::string, Entry> cache;
    // Held during the load as well, so two threads asking for the same new file cause one read.
    // Calls for other models wait meanwhile, and code run by Load must not call Get, as this mutex
    // is not recursive.
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) {
        // Load's errors begin with `model '`, so a failure is never an empty text. An empty one
        // therefore means a model was read, even if it has since been released.
        if (!it->second.error.empty()) {
            if (error) *error = it->second.error;
            return nullptr;
        }
        if (auto held = it->second.asset.lock()) return held;
    }
    std::string failure;
    auto asset = Load(contentPath, &failure);
    if (asset) {
        // Also replaces an entry whose model has been released.
        cache[key] = Entry{asset, {}};
    } else {
        cache[key] = Entry{{}, failure};
        if (error) *error = failure;
        if (firstFailure) *firstFailure = true;
    }
    return asset;
}

// Built on the first call; C++ makes that initialization happen once even with several threads.
// The part keeps its default material 0 and node 0, which are the single entries added here.
const std::shared_ptr<const ModelAsset>& ModelAsset::Placeholder() {
    static const std::shared_ptr<const ModelAsset> placeholder = [] {
        auto asset = std::make_shared<ModelAsset>();
        asset->path = "placeholder";
        asset->placeholder_ = true;
        ModelNode node;
        node.name = "placeholder";
        asset->nodes.push_back(node);
        auto m = std::make_shared<Material>();
        m->name = "placeholder";
        m->mainTexture = Texture::Placeholder();
        m->unlit = true;
        asset->materials.push_back(std::move(m));
        const Vec3 size(0.6f, 1.8f, 0.6f);
        // A copy, so that renaming and moving the vertices below leaves the mesh from Box
        // untouched.
        auto box = std::make_shared<Mesh>(*meshes::Box(size));
        box->name = "placeholder";
        std::vector<Vec3> v = box->vertices();
        for (Vec3& p : v) p.y += size.y * 0.5f;  // standing on the origin
        box->SetVertices(std::move(v));
        ModelPart part;
        part.mesh = box;
        asset->parts.push_back(std::move(part));
        // Read after the vertices were raised by 0.9, half the height, so the box matches what is
        // drawn.
        asset->bounds = box->bounds();
        return asset;
    }();
    return placeholder;
}

}  // namespace ridge
