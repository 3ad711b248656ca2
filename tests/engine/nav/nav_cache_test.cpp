// The navigation cache file as an attacker or a broken disk may leave it in the data directory:
// every crafted file below carries a correct checksum, so only the checks of its headers,
// counts and indexes stand between it and Detour. Each is refused with a line, the mesh is baked
// afresh and the file replaced.
#include "engine/core/log.h"
#include "nav_test_support.h"

#include <DetourNavMesh.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

namespace ridge::navtest {
namespace {

// Places in the cache file (see the layout in nav_cache.cpp).
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kMaxTilesAt = 40;
constexpr std::size_t kTileCountAt = 52;
// The first tile's size takes the four bytes after the tile count, and its data follows at once:
// 56 + 4 = 60.
constexpr std::size_t kFirstTileSizeAt = 56;
constexpr std::size_t kFirstTileAt = 60;

// Copies bytes instead of casting the pointer, so neither alignment nor aliasing matters. There is
// no bounds check: the caller must know that the value lies inside the buffer.
template <typename T>
T Get(const std::string& bytes, std::size_t at) {
    T v{};
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}
// T sets how many bytes are overwritten, so callers name it explicitly to match the field's width,
// such as unsigned short for a polygon's vertex index.
template <typename T>
void Put(std::string& bytes, std::size_t at, T v) {
    std::memcpy(bytes.data() + at, &v, sizeof v);
}
/// Writes the checksum a damaged file would need to pass it.
void Sign(std::string& bytes) {
    // The checksum is the last eight bytes and covers all those before it. The hash therefore
    // stops short of it, and the buffer must hold at least eight bytes.
    NavHasher h;
    h.Add(bytes.data(), bytes.size() - sizeof(std::uint64_t));
    Put(bytes, bytes.size() - sizeof(std::uint64_t), h.Value());
}
std::size_t TileField(std::size_t offset) { return kFirstTileAt + offset; }
/// Where the first tile's polygons start.
std::size_t FirstPolygonAt(const std::string& bytes) {
    // A tile stores its header, then its vertices, then its polygons. The header size is rounded
    // up to a multiple of 4 and a vertex takes three floats: a 100-byte header and 10 vertices put
    // the polygons at 60 + 100 + 120 = 280. The vertex count is read from the buffer, so it must
    // still be the true one.
    const int verts = Get<int>(bytes, TileField(offsetof(dtMeshHeader, vertCount)));
    return kFirstTileAt + ((sizeof(dtMeshHeader) + 3) & ~std::size_t{3}) +
           static_cast<std::size_t>(verts) * 3 * sizeof(float);
}

TEST_F(NavTest, CraftedCacheFilesAreRefusedAndRebuilt) {
    NavGeometry g;
    AddFloor(g, 0, 0, 20, 20);
    AddWall(g, 4, 4, 2, 2);
    const NavBakeReport first = nav.Bake(g, {});
    ASSERT_TRUE(first.ok);
    std::ifstream in(first.cacheFile, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // These two checks tie the fixed offsets to the real file. If the layout moved, the cases
    // below would patch unrelated bytes.
    ASSERT_GT(good.size(), kFirstTileAt + sizeof(dtMeshHeader));
    ASSERT_EQ(Get<int>(good, TileField(offsetof(dtMeshHeader, magic))), DT_NAVMESH_MAGIC);

    struct Case {
        const char* name;
        std::function<void(std::string&)> craft;
        // Part of the log text that names the failed check, so a refusal for another reason does
        // not pass the case.
        const char* expect;
    };
    const Case cases[] = {
        {"wrong magic", [](std::string& b) { b[7] = 'X'; }, "not a navigation mesh cache file"},
        {"wrong version", [](std::string& b) { Put<std::uint32_t>(b, kVersionAt, 2); },
         "format version 2"},
        {"cut after the header", [](std::string& b) { b.resize(kFirstTileAt + 16 + 8); },
         "tiles but holds"},
        {"cut inside a tile", [](std::string& b) { b.erase(b.size() - 200, 100); }, "is cut short"},
        {"huge tile count",
         [](std::string& b) { Put<std::uint32_t>(b, kTileCountAt, 0xffffffffu); },
         "tiles for a grid of"},
        {"huge tile grid", [](std::string& b) { Put<int>(b, kMaxTilesAt, 1 << 30); },
         "the tile grid holds 1073741824 tiles"},
        {"tile size past the end",
         [](std::string& b) { Put<std::uint32_t>(b, kFirstTileSizeAt, 0x7fffffffu); },
         "tile 0 is cut short"},
        {"tile of another format",
         [](std::string& b) { Put<int>(b, TileField(offsetof(dtMeshHeader, version)), 99); },
         "tile 0: the tile header is not of this navigation mesh format"},
        {"huge polygon count",
         [](std::string& b) {
             Put<int>(b, TileField(offsetof(dtMeshHeader, polyCount)), 0x7fffffff);
         },
         "tile 0: the tile header holds the count 2147483647"},
        {"one vertex more than stored",
         [](std::string& b) {
             // One more vertex claims 12 bytes that the tile does not have, while the file's
             // length stays as it was.
             const std::size_t at = TileField(offsetof(dtMeshHeader, vertCount));
             Put<int>(b, at, Get<int>(b, at) + 1);
         },
         "tile 0: the tile header's counts make"},
        {"no room for links",
         [](std::string& b) { Put<int>(b, TileField(offsetof(dtMeshHeader, maxLinkCount)), 0); },
         "tile 0: the tile has no room for links"},
        {"polygon on a missing vertex",
         [](std::string& b) {
             Put<unsigned short>(b, FirstPolygonAt(b) + offsetof(dtPoly, verts), 0xfff0);
         },
         "tile 0: tile polygon 0 uses vertex 65520"},
        {"neighbour past the last polygon",
         [](std::string& b) {
             // Neighbours are stored as index plus one, with 0 for none, so 0x7000 (28672) is
             // reported as polygon 28671.
             Put<unsigned short>(b, FirstPolygonAt(b) + offsetof(dtPoly, neis), 0x7000);
         },
         "tile 0: tile polygon 0 borders polygon 28671"},
        {"polygon with too many corners",
         [](std::string& b) {
             Put<unsigned char>(b, FirstPolygonAt(b) + offsetof(dtPoly, vertCount), 200);
         },
         "tile 0: tile polygon 0 is of an impossible kind or size"},
        {"tile bounds not a number",
         [](std::string& b) {
             // NaN compares false with everything, so an ordinary range comparison could let it
             // through.
             Put<float>(b, TileField(offsetof(dtMeshHeader, bmin)), std::nanf(""));
         },
         "tile 0: the tile's bounds are not finite numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the intact bytes, so damage does not add up.
        std::string bytes = good;
        c.craft(bytes);
        // Signing comes after crafting because both the contents and the length may have changed.
        Sign(bytes);
        {
            // The inner block closes the stream, so the bytes are on file before Bake reads them.
            std::ofstream out(first.cacheFile, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        // A new capture for each case keeps the count of one warning free of earlier cases.
        LogCapture log;
        const NavBakeReport r = nav.Bake(g, {});
        EXPECT_TRUE(r.ok);
        EXPECT_FALSE(r.fromCache);
        EXPECT_EQ(r.polygons, first.polygons);
        EXPECT_EQ(log.Count("is ignored", LogLevel::Warn), 1);
        EXPECT_TRUE(log.Contains(c.expect)) << "expected: " << c.expect;
        EXPECT_TRUE(nav.Bake(g, {}).fromCache) << "the rebuilt mesh replaced the file";
    }
}

TEST_F(NavTest, ACacheFileThatIsNoRegularFileIsRefused) {
    NavGeometry g;
    AddFloor(g, 0, 0, 10, 10);
    // This bake writes the cache file and also yields the key that names it.
    const std::filesystem::path file = nav.CacheFile(nav.Bake(g, {}).key);
    std::filesystem::remove(file);
    // The old file has to go first, since a link cannot be created over an existing path. Reading
    // /dev/zero never reaches an end, so the file's type must be checked before its contents.
    std::filesystem::create_symlink("/dev/zero", file);
    LogCapture log;
    nav.useCache = true;
    const NavBakeReport r = nav.Bake(g, {});
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.fromCache);
    EXPECT_TRUE(log.Contains("is not a regular file")) << "the link to /dev/zero is not read";
}

}  // namespace
}  // namespace ridge::navtest
