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
#include "engine/nav/detour/nav_mesh_data.h"

#include <DetourAlloc.h>

#include <fmt/format.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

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

}  // namespace

// Assembles the whole file in memory, because the checksum covers all of it, then writes a
// temporary file and renames it. The mesh must exist, as mesh_ is dereferenced unchecked.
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
    // The count precedes the tiles in the file, so the slots are walked twice. Both loops must
    // skip the same slots, or Load would find a missing tile or stray bytes.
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
    // The argument is evaluated before Put appends anything, so the hash does not include itself.
    w.Put(Checksum(w.bytes.data(), w.bytes.size()));

    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        if (error)
            *error = fmt::format("cannot create the directory '{}': {}",
                                 file.parent_path().string(), ec.message());
        return false;
    }
    // Sits beside the target so that the rename stays on one file system, and a write that fails
    // midway leaves an existing cache file untouched.
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        // The inner block closes the stream before the rename, which Windows may refuse for an
        // open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(w.bytes.data()),
                  static_cast<std::streamsize>(w.bytes.size()));
        if (!out) {
            if (error) *error = fmt::format("cannot write '{}'", temp.string());
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        if (error)
            *error = fmt::format("cannot move '{}' to '{}': {}", temp.string(), file.string(),
                                 ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// Returns null both for a missing file and for a rejected one; only the second sets `error`, so
// callers can tell them apart. The checksum is compared before any field is interpreted.
std::unique_ptr<NavMeshData> NavMeshData::Load(const std::filesystem::path& file, std::uint64_t key,
                                               std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;  // a plain miss
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    auto damaged = [&](const std::string& what) -> std::unique_ptr<NavMeshData> {
        if (error) *error = what;
        return nullptr;
    };
    // Also ensures that the subtractions of the checksum size below cannot wrap.
    if (bytes.size() < sizeof kMagic + sizeof(std::uint64_t))
        return damaged(fmt::format("only {} bytes long", bytes.size()));
    std::uint64_t stored = 0;
    // Copied rather than cast, since tile sizes can leave the checksum at an unaligned offset.
    std::memcpy(&stored, bytes.data() + bytes.size() - sizeof stored, sizeof stored);
    if (stored != Checksum(bytes.data(), bytes.size() - sizeof stored))
        return damaged("the checksum does not match (the file is damaged)");

    // The reader stops short of the checksum, so remaining() is zero exactly after the last tile.
    Reader r(bytes.data(), bytes.size() - sizeof stored);
    const unsigned char* magic = r.Take(sizeof kMagic);
    if (!magic || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
        return damaged("it is not a navigation mesh cache file");
    std::uint32_t version = 0;
    std::uint64_t fileKey = 0;
    if (!r.Get(version) || version != kVersion)
        return damaged(fmt::format("format version {} (expected {})", version, kVersion));
    // A different key means that the file was baked from other geometry, settings or links.
    if (!r.Get(fileKey) || fileKey != key)
        return damaged(fmt::format("it holds key {:016x}, not {:016x}", fileKey, key));
    dtNavMeshParams params{};
    float radius = 0;
    std::uint32_t count = 0;
    if (!r.Get(params.orig[0]) || !r.Get(params.orig[1]) || !r.Get(params.orig[2]) ||
        !r.Get(params.tileWidth) || !r.Get(params.tileHeight) || !r.Get(params.maxTiles) ||
        !r.Get(params.maxPolys) || !r.Get(radius) || !r.Get(count))
        return damaged("the header is cut short");
    // maxTiles must be known to be positive before the cast, or a negative value would turn into a
    // huge limit.
    if (params.maxTiles <= 0 || params.maxPolys <= 0 ||
        count > static_cast<std::uint32_t>(params.maxTiles))
        return damaged("the tile grid is impossible");

    std::unique_ptr<NavMeshData> data(new NavMeshData());
    data->agentRadius_ = radius;
    data->mesh_ = dtAllocNavMesh();
    if (!data->mesh_ || dtStatusFailed(data->mesh_->init(&params)))
        return damaged("the tile grid is impossible");
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t size = 0;
        // Checking the size against the remaining bytes first means that Take cannot return null
        // and that a bad size does not cause a huge allocation.
        if (!r.Get(size) || size == 0 || size > r.remaining())
            return damaged(fmt::format("tile {} is cut short", i));
        const unsigned char* src = r.Take(size);
        // Must come from dtAlloc because the mesh releases its tiles with dtFree.
        auto* tile = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!tile) return damaged("out of memory");
        std::memcpy(tile, src, size);
        if (dtStatusFailed(data->mesh_->addTile(tile, static_cast<int>(size), DT_TILE_FREE_DATA, 0,
                                                nullptr))) {
            // A failed addTile does not take over the buffer, so it is still ours to free.
            dtFree(tile);
            return damaged(fmt::format("tile {} is not valid tile data", i));
        }
    }
    // Catches a tile count lower than the number of tiles stored.
    if (r.remaining() != 0) return damaged("there are stray bytes after the last tile");
    std::string why;
    if (!data->Finish(&why)) return damaged(why);
    return data;
}

}  // namespace ridge::nav_detour
