// The on-disk cache of baked meshes.
//
// File layout (little-endian, as written by this machine):
//   8 bytes  magic "RBNAVMSH"
//   u32      format version
//   u64      key (hash of geometry, settings and links)
//   f32 x3   tile grid origin; f32 tile width; f32 tile height; i32 max tiles; i32 max polygons
//   f32      agent radius
//   u32      tile count, then per tile: u32 byte size, that many bytes of Detour tile data
//   u64      FNV-1a hash of every byte before it
//
// The file lives in the data directory, where anything may have replaced it: the hash only
// catches accidents. Every header, count, index and size is checked against the file and the
// tile grid before Detour sees a byte; a file that fails any check is refused and baked afresh.
#include "engine/nav/detour/nav_mesh_data.h"

#include <DetourAlloc.h>

#include <fmt/format.h>

#include "engine/core/paths.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace ridge::nav_detour {
namespace {

// Eight characters without a terminator, so sizeof gives exactly the bytes to write and compare.
constexpr char kMagic[8] = {'R', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};
// Load rejects any other number, so a change to the layout needs a new version to keep older files
// from being misread.
constexpr std::uint32_t kVersion = 1;

class Writer {
public:
    // Appends the object's raw bytes in host order. T must be trivially copyable, and Load must
    // read the same types in the same sequence. Values are put one by one so that no struct
    // padding reaches the file.
    template <typename T>
    void Put(const T& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    void PutBytes(const unsigned char* p, std::size_t n) { bytes.insert(bytes.end(), p, p + n); }
    std::vector<unsigned char> bytes;
};

/// Reads with bounds checks; any read past the end marks the reader as failed.
class Reader {
public:
    // Keeps only a pointer, so the buffer must outlive the reader.
    Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    template <typename T>
    bool Get(T& v) {
        // pos_ never exceeds size_, so this subtraction cannot wrap, whereas adding a huge size to
        // pos_ could. A short read leaves both v and the position unchanged.
        if (size_ - pos_ < sizeof(T)) return false;
        std::memcpy(&v, data_ + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    // Returns a pointer into the buffer, not a copy, or null if fewer than n bytes remain.
    const unsigned char* Take(std::size_t n) {
        if (size_ - pos_ < n) return nullptr;
        const unsigned char* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    std::size_t remaining() const { return size_ - pos_; }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

std::uint64_t Checksum(const unsigned char* p, std::size_t n) {
    NavHasher h;
    h.Add(p, n);
    return h.Value();
}

/// Largest tile grid a cache may declare: the bake never makes more than 2^14 tiles, and
/// tile and polygon index bits share 22 bits of a polygon reference.
constexpr int kMaxTileBits = 14;
constexpr int kMaxRefBits = 22;
/// Largest count of any one kind of element in a tile (polygons, vertices, links...).
constexpr std::int64_t kMaxTileElements = std::int64_t{1} << 22;

int BitsFor(int n) {
    int bits = 0;
    while ((std::int64_t{1} << bits) < n)
        ++bits;
    return bits;
}

bool Finite(const float* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

/// Why the tile grid of a cache file cannot be used (empty when it can).
std::string CheckGrid(const dtNavMeshParams& params, float radius, std::uint32_t count) {
    if (!Finite(params.orig, 3) || !std::isfinite(params.tileWidth) ||
        !std::isfinite(params.tileHeight) || params.tileWidth <= 0 || params.tileHeight <= 0)
        return "the tile grid's origin or tile size is not a finite positive number";
    if (!std::isfinite(radius) || radius <= 0) return "the agent radius is not a positive number";
    if (params.maxTiles <= 0 || params.maxTiles > (1 << kMaxTileBits))
        return fmt::format("the tile grid holds {} tiles (1 to {} are possible)", params.maxTiles,
                           1 << kMaxTileBits);
    if (params.maxPolys <= 0 || BitsFor(params.maxTiles) + BitsFor(params.maxPolys) > kMaxRefBits)
        return fmt::format("{} polygons per tile do not fit a grid of {} tiles", params.maxPolys,
                           params.maxTiles);
    if (count > static_cast<std::uint32_t>(params.maxTiles))
        return fmt::format("it lists {} tiles for a grid of {}", count, params.maxTiles);
    return {};
}

/// Why the tile data `data` (`size` bytes, aligned as Detour allocates) cannot be handed to
/// Detour (empty when it can): the header's counts must add up to exactly `size` bytes, and
/// every index inside must point into its array.
std::string CheckTile(const unsigned char* data, std::size_t size, const dtNavMeshParams& params) {
    if (size < sizeof(dtMeshHeader))
        return fmt::format("{} bytes are too few for a tile header", size);
    const auto* h = reinterpret_cast<const dtMeshHeader*>(data);
    if (h->magic != DT_NAVMESH_MAGIC || h->version != DT_NAVMESH_VERSION)
        return "the tile header is not of this navigation mesh format";
    const std::int64_t counts[] = {h->polyCount,       h->vertCount,       h->maxLinkCount,
                                   h->detailMeshCount, h->detailVertCount, h->detailTriCount,
                                   h->bvNodeCount,     h->offMeshConCount, h->offMeshBase};
    for (std::int64_t n : counts)
        if (n < 0 || n > kMaxTileElements)
            return fmt::format("the tile header holds the count {}", n);
    if (h->polyCount > params.maxPolys)
        return fmt::format("{} polygons in a tile; the grid allows {}", h->polyCount,
                           params.maxPolys);
    if (h->maxLinkCount < 1) return "the tile has no room for links";
    if (h->offMeshBase + h->offMeshConCount != h->polyCount || h->detailMeshCount < h->offMeshBase)
        return "the tile's polygon, link and detail counts do not agree";
    if (!Finite(h->bmin, 3) || !Finite(h->bmax, 3) || !std::isfinite(h->bvQuantFactor) ||
        !std::isfinite(h->walkableHeight) || !std::isfinite(h->walkableRadius) ||
        !std::isfinite(h->walkableClimb) || h->bvQuantFactor < 0)
        return "the tile's bounds are not finite numbers";

    // The layout Detour expects: each array after the other, each padded to 4 bytes.
    auto part = [](std::int64_t n, std::size_t each) {
        return (static_cast<std::uint64_t>(n) * each + 3) & ~std::uint64_t{3};
    };
    std::uint64_t at = part(1, sizeof(dtMeshHeader));
    const std::uint64_t vertsAt = at;
    at += part(h->vertCount, 3 * sizeof(float));
    const std::uint64_t polysAt = at;
    at += part(h->polyCount, sizeof(dtPoly));
    at += part(h->maxLinkCount, sizeof(dtLink));
    const std::uint64_t detailAt = at;
    at += part(h->detailMeshCount, sizeof(dtPolyDetail));
    const std::uint64_t detailVertsAt = at;
    at += part(h->detailVertCount, 3 * sizeof(float));
    const std::uint64_t detailTrisAt = at;
    at += part(h->detailTriCount, 4);
    const std::uint64_t bvAt = at;
    at += part(h->bvNodeCount, sizeof(dtBVNode));
    const std::uint64_t offMeshAt = at;
    at += part(h->offMeshConCount, sizeof(dtOffMeshConnection));
    if (at != size)
        return fmt::format("the tile header's counts make {} bytes, but the tile has {}", at, size);

    const auto* verts = reinterpret_cast<const float*>(data + vertsAt);
    const auto* polys = reinterpret_cast<const dtPoly*>(data + polysAt);
    const auto* details = reinterpret_cast<const dtPolyDetail*>(data + detailAt);
    const auto* detailVerts = reinterpret_cast<const float*>(data + detailVertsAt);
    const auto* detailTris = data + detailTrisAt;
    const auto* nodes = reinterpret_cast<const dtBVNode*>(data + bvAt);
    const auto* cons = reinterpret_cast<const dtOffMeshConnection*>(data + offMeshAt);
    if (!Finite(verts, static_cast<std::size_t>(h->vertCount) * 3) ||
        !Finite(detailVerts, static_cast<std::size_t>(h->detailVertCount) * 3))
        return "a tile vertex is not a finite point";

    for (int i = 0; i < h->polyCount; ++i) {
        const dtPoly& p = polys[i];
        const bool link = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        if (p.getType() > DT_POLYTYPE_OFFMESH_CONNECTION || link != (i >= h->offMeshBase) ||
            p.vertCount < (link ? 2 : 3) || p.vertCount > (link ? 2 : DT_VERTS_PER_POLYGON))
            return fmt::format("tile polygon {} is of an impossible kind or size", i);
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h->vertCount)
                return fmt::format("tile polygon {} uses vertex {} of {}", i, p.verts[j],
                                   h->vertCount);
            const unsigned short nei = p.neis[j];
            if (!(nei & DT_EXT_LINK) && nei > h->polyCount)
                return fmt::format("tile polygon {} borders polygon {} of {}", i, nei - 1,
                                   h->polyCount);
        }
    }
    for (int i = 0; i < h->detailMeshCount; ++i) {
        const dtPolyDetail& d = details[i];
        if (std::uint64_t{d.vertBase} + d.vertCount >
                static_cast<std::uint64_t>(h->detailVertCount) ||
            std::uint64_t{d.triBase} + d.triCount > static_cast<std::uint64_t>(h->detailTriCount))
            return fmt::format("detail mesh {} reaches past the tile's detail arrays", i);
        const int polyVerts = i < h->polyCount ? polys[i].vertCount : 0;
        for (unsigned t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = detailTris + (std::size_t{d.triBase} + t) * 4;
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= polyVerts + d.vertCount)
                    return fmt::format("detail mesh {} has a triangle on a missing vertex", i);
        }
    }
    for (int i = 0; i < h->bvNodeCount; ++i) {
        const int index = nodes[i].i;
        const bool ok = index >= 0
                            ? index < h->polyCount
                            : index != INT32_MIN && i + std::int64_t{-index} <= h->bvNodeCount;
        if (!ok) return fmt::format("bounding volume node {} points outside the tile", i);
    }
    for (int i = 0; i < h->offMeshConCount; ++i) {
        const dtOffMeshConnection& c = cons[i];
        if (c.poly < h->offMeshBase || c.poly >= h->polyCount || !Finite(c.pos, 6) ||
            !std::isfinite(c.rad) || c.rad < 0)
            return fmt::format("off-mesh link {} of the tile is impossible", i);
    }
    return {};
}

}  // namespace

bool NavMeshData::Save(const std::filesystem::path& file, std::uint64_t key,
                       std::string* error) const {
    Writer w;
    w.PutBytes(reinterpret_cast<const unsigned char*>(kMagic), sizeof kMagic);
    w.Put(kVersion);
    w.Put(key);
    const dtNavMesh& nav = *mesh_;
    const dtNavMeshParams& params = *nav.getParams();
    for (float f : params.orig)
        w.Put(f);
    w.Put(params.tileWidth);
    w.Put(params.tileHeight);
    w.Put(params.maxTiles);
    w.Put(params.maxPolys);
    w.Put(agentRadius_);
    std::uint32_t count = 0;
    for (int i = 0; i < nav.getMaxTiles(); ++i) {
        const dtMeshTile* t = nav.getTile(i);
        if (t && t->header && t->dataSize > 0) ++count;
    }
    w.Put(count);
    for (int i = 0; i < nav.getMaxTiles(); ++i) {
        const dtMeshTile* t = nav.getTile(i);
        if (!t || !t->header || t->dataSize <= 0) continue;
        w.Put(static_cast<std::uint32_t>(t->dataSize));
        w.PutBytes(t->data, static_cast<std::size_t>(t->dataSize));
    }
    w.Put(Checksum(w.bytes.data(), w.bytes.size()));

    std::string why;
    if (paths::ReplaceFile(
            file, std::string_view(reinterpret_cast<const char*>(w.bytes.data()), w.bytes.size()),
            why))
        return true;
    if (error) *error = why;
    return false;
}

std::unique_ptr<NavMeshData> NavMeshData::Load(const std::filesystem::path& file, std::uint64_t key,
                                               std::string* error) {
    if (paths::IsMissingFile(file)) return nullptr;  // a plain miss
    std::string text, why;
    if (!paths::ReadWholeFile(file, paths::kNavCacheFile, text, why)) {
        if (error) *error = why;
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    auto damaged = [&](const std::string& what) -> std::unique_ptr<NavMeshData> {
        if (error) *error = what;
        return nullptr;
    };
    if (text.size() < sizeof kMagic + sizeof(std::uint64_t))
        return damaged(fmt::format("only {} bytes long", text.size()));
    std::uint64_t stored = 0;
    std::memcpy(&stored, bytes + text.size() - sizeof stored, sizeof stored);
    if (stored != Checksum(bytes, text.size() - sizeof stored))
        return damaged("the checksum does not match (the file is damaged)");

    Reader r(bytes, text.size() - sizeof stored);
    const unsigned char* magic = r.Take(sizeof kMagic);
    if (!magic || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
        return damaged("it is not a navigation mesh cache file");
    std::uint32_t version = 0;
    std::uint64_t fileKey = 0;
    if (!r.Get(version) || version != kVersion)
        return damaged(fmt::format("format version {} (expected {})", version, kVersion));
    if (!r.Get(fileKey) || fileKey != key)
        return damaged(fmt::format("it holds key {:016x}, not {:016x}", fileKey, key));
    dtNavMeshParams params{};
    float radius = 0;
    std::uint32_t count = 0;
    if (!r.Get(params.orig[0]) || !r.Get(params.orig[1]) || !r.Get(params.orig[2]) ||
        !r.Get(params.tileWidth) || !r.Get(params.tileHeight) || !r.Get(params.maxTiles) ||
        !r.Get(params.maxPolys) || !r.Get(radius) || !r.Get(count))
        return damaged("the header is cut short");
    if (std::string grid = CheckGrid(params, radius, count); !grid.empty()) return damaged(grid);
    // Each tile takes at least its size word and a tile header.
    if (std::uint64_t{count} * (sizeof(std::uint32_t) + sizeof(dtMeshHeader)) > r.remaining())
        return damaged(
            fmt::format("it lists {} tiles but holds {} bytes of tiles", count, r.remaining()));

    std::unique_ptr<NavMeshData> data(new NavMeshData());
    data->agentRadius_ = radius;
    data->mesh_ = dtAllocNavMesh();
    if (!data->mesh_ || dtStatusFailed(data->mesh_->init(&params)))
        return damaged("the tile grid is impossible");
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t size = 0;
        if (!r.Get(size) || size == 0 || size > r.remaining())
            return damaged(fmt::format("tile {} is cut short", i));
        const unsigned char* src = r.Take(size);
        // Checked in Detour's own aligned allocation, the very bytes it will use.
        auto* tile = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!tile) return damaged("out of memory");
        std::memcpy(tile, src, size);
        if (std::string bad = CheckTile(tile, size, params); !bad.empty()) {
            dtFree(tile);
            return damaged(fmt::format("tile {}: {}", i, bad));
        }
        if (dtStatusFailed(data->mesh_->addTile(tile, static_cast<int>(size), DT_TILE_FREE_DATA, 0,
                                                nullptr))) {
            dtFree(tile);
            return damaged(fmt::format("tile {} is not valid tile data", i));
        }
    }
    if (r.remaining() != 0) return damaged("there are stray bytes after the last tile");
    std::string finish;
    if (!data->Finish(&finish)) return damaged(finish);
    return data;
}

}  // namespace ridge::nav_detour
