// Baking: Recast voxelises the triangle soup tile by tile and Detour packs each tile.
#include "engine/core/log.h"
#include "engine/nav/detour/nav_mesh_data.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ridge::nav_detour {
namespace {

/// Collects Recast's error messages so a failed bake can say why.
class BuildContext final : public rcContext {
public:
    // Passing true turns on both logging and timers in rcContext. Logging has to stay on, or doLog
    // would not be called; the timers are switched off again because nothing here reads them.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    // Each error overwrites the one before, so lastError holds the latest. The length comes from
    // `len`, and a negative one gives an empty string.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        lastError.assign(msg, static_cast<std::size_t>(std::max(0, len)));
    }
};

// Recast objects come from Recast's own allocator, so the unique_ptrs in BuildTile need the
// matching rcFree function in place of delete.
struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Returns the smallest number of bits whose power of two is at least v: 20 gives 5 (32 >= 20),
// while 0 and 1 give 0. v must not exceed 2^31, or the shift would reach the width of unsigned.
int Log2Ceil(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v)
        ++bits;
    return bits;
}

/// The bake input flattened for Recast, with triangles bucketed by the tiles they touch.
struct Input {
    // x, y, z for each vertex, shared by all tiles so that triangle indices need no remapping.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> walkable;  // 1 walkable, 0 blocking only
    // Bounds of the whole geometry; bmin is also the origin of the tile grid.
    float bmin[3], bmax[3];
};

// One cell of the tile grid with the triangles it must voxelise. A triangle near a tile edge is
// listed in several jobs.
struct TileJob {
    int x = 0, y = 0;
    std::vector<int> tris;  // triangle indices
};

/// Flattens the links into Detour's parallel arrays (Detour keeps each link in the tile that
/// holds its start point).
void FillLinkArrays(const std::vector<BakeLink>& links, std::vector<float>& verts,
                    std::vector<float>& rads, std::vector<unsigned short>& flags,
                    std::vector<unsigned char>& areas, std::vector<unsigned char>& dirs,
                    std::vector<unsigned int>& ids) {
    // Entry i of each array must describe the same link: six floats in `verts`, one value in the
    // others.
    for (const BakeLink& l : links) {
        const float v[6] = {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z};
        verts.insert(verts.end(), v, v + 6);
        rads.push_back(l.radius);
        flags.push_back(kFlagLink);
        areas.push_back(kAreaLink);
        // Zero makes the link usable from start to end only.
        dirs.push_back(l.twoWay ? DT_OFFMESH_CON_BIDIR : 0);
        ids.push_back(l.userId);
    }
}

/// Builds one tile; returns false on a Recast failure (with `error` set). A tile without any
/// walkable polygon succeeds with no data.
bool BuildTile(BuildContext& ctx, const Input& in, const TileJob& job, const rcConfig& base,
               const NavBakeSettings& s, const std::vector<BakeLink>& links,
               unsigned char** outData, int* outSize, std::string* error) {
    *outData = nullptr;
    *outSize = 0;
    // A copy, because the bounds differ per tile. With 64 cells of 0.25 m and a border of 4 cells,
    // tile x = 2 covers 32 to 48 m from the origin and is voxelised from 31 to 49 m. The height
    // range is that of the whole geometry, so all tiles count their voxel heights from the same
    // base.
    rcConfig cfg = base;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    cfg.bmin[0] = in.bmin[0] + static_cast<float>(job.x) * tileWorld;
    cfg.bmin[1] = in.bmin[1];
    cfg.bmin[2] = in.bmin[2] + static_cast<float>(job.y) * tileWorld;
    cfg.bmax[0] = cfg.bmin[0] + tileWorld;
    cfg.bmax[1] = in.bmax[1];
    cfg.bmax[2] = cfg.bmin[2] + tileWorld;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] -= border;
    cfg.bmin[2] -= border;
    cfg.bmax[0] += border;
    cfg.bmax[2] += border;

    // Reports which step of which tile failed and adds Recast's own message if there is one;
    // always returns false so that callers can return it directly.
    auto fail = [&](const char* step) {
        if (error)
            *error = fmt::format("tile ({}, {}): {} failed{}{}", job.x, job.y, step,
                                 ctx.lastError.empty() ? "" : ": ", ctx.lastError);
        return false;
    };

    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return fail("creating the voxel grid");

    const int nverts = static_cast<int>(in.verts.size() / 3);
    std::vector<int> tris;
    tris.reserve(job.tris.size() * 3);
    // Starts as unwalkable because rcMarkWalkableTriangles sets just the triangles that are flat
    // enough and leaves the other entries as they are.
    std::vector<unsigned char> areas(job.tris.size(), RC_NULL_AREA);
    for (int t : job.tris)
        for (int k = 0; k < 3; ++k)
            tris.push_back(in.tris[static_cast<std::size_t>(t * 3 + k)]);
    const int ntris = static_cast<int>(job.tris.size());
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.verts.data(), nverts, tris.data(),
                            ntris, areas.data());
    // Has to follow the slope test, which would mark flat blocking triangles as walkable. They are
    // still rasterised below, so they take up space as obstacles.
    for (std::size_t i = 0; i < job.tris.size(); ++i)
        if (!in.walkable[static_cast<std::size_t>(job.tris[i])]) areas[i] = RC_NULL_AREA;
    if (!rcRasterizeTriangles(&ctx, in.verts.data(), nverts, tris.data(), areas.data(), ntris,
                              *solid, cfg.walkableClimb))
        return fail("rasterising");

    // This filter makes low obstacles within climbing height walkable again, so it runs before the
    // ledge filter, whose result it would otherwise undo. The last filter removes spans without
    // headroom for the agent.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compacting");
    // The compact heightfield now holds what the later steps need, so the larger voxel grid is
    // freed early to keep peak memory down.
    solid.reset();
    // An empty tile is not an error: outData stays null and Build skips the tile.
    if (chf->spanCount == 0) return true;
    // Pulls the walkable area back from walls and ledges by the agent's radius, so that the mesh
    // describes where the agent's centre may be.
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return fail("eroding by the agent radius");
    // rcBuildRegions grows its regions from this distance field, so the field must exist first.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("building the distance field");
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("building regions");

    std::unique_ptr<rcContourSet, FreeContours> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("tracing contours");
    if (cset->nconts == 0) return true;

    std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return fail("building polygons");
    std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
    // Samples heights from the compact heightfield, which is why that is released only after this
    // call.
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
        return fail("building the height detail");
    chf.reset();
    cset.reset();
    if (pmesh->npolys == 0) return true;
    // Voxels round surfaces up by up to one cell, and Recast lifts the height detail by one
    // more: lower both so the mesh lies within half a cell of the real ground.
    const float drop = 0.5f * cfg.ch;
    // Detail vertices are world-space floats and can be lowered directly: with a cell height of
    // 0.2 m, by 0.2 + 0.1 = 0.3 m.
    for (int i = 0; i < dmesh->nverts; ++i)
        dmesh->verts[i * 3 + 1] -= cfg.ch + drop;
    // Detour stores vertex indices as 16-bit values, so 65534 vertices is the most this check lets
    // through.
    if (pmesh->nverts >= 0xffff) {
        if (error)
            *error = fmt::format(
                "tile ({}, {}) has {} vertices, more than a tile can hold; lower "
                "tileSize",
                job.x, job.y, pmesh->nverts);
        return false;
    }

    // Replaces Recast's walkable id with the area and flag used by the queries. A polygon with
    // flags 0 matches no include flags of a standard Detour filter, so paths do not use it.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) {
            pmesh->areas[i] = kAreaGround;
            pmesh->flags[i] = kFlagWalk;
        } else {
            pmesh->flags[i] = 0;
        }
    }

    // The create params only point into these vectors, so they must live until dtCreateNavMeshData
    // returns.
    std::vector<float> linkVerts, linkRads;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned char> linkAreas, linkDirs;
    std::vector<unsigned int> linkIds;
    FillLinkArrays(links, linkVerts, linkRads, linkFlags, linkAreas, linkDirs, linkIds);

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.offMeshConVerts = linkVerts.data();
    p.offMeshConRad = linkRads.data();
    p.offMeshConFlags = linkFlags.data();
    p.offMeshConAreas = linkAreas.data();
    p.offMeshConDir = linkDirs.data();
    p.offMeshConUserID = linkIds.data();
    p.offMeshConCount = static_cast<int>(links.size());
    // These three are in world units, unlike the voxel counts of the same names in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    p.tileX = job.x;
    p.tileY = job.y;
    p.tileLayer = 0;
    // The polygon mesh bounds no longer contain the border, which Recast takes off when it traces
    // the contours.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    // Polygon vertices are whole cells counted from bmin and cannot move by half a cell
    // themselves, so the bounds are lowered instead, by 0.1 m for a cell height of 0.2 m.
    p.bmin[1] -= drop;
    p.bmax[1] -= drop;
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    // On success the caller owns the buffer, which comes from Detour's allocator and must be given
    // to a mesh or released with dtFree.
    if (!dtCreateNavMeshData(&p, outData, outSize)) {
        if (error) *error = fmt::format("tile ({}, {}): packing the tile failed", job.x, job.y);
        return false;
    }
    return true;
}

}  // namespace

// Validates the input, converts the settings to voxels, sorts the triangles into tiles and runs
// BuildTile on each tile that has some. Any failure returns null and drops the tiles already
// built; `error` may be null.
std::unique_ptr<NavMeshData> NavMeshData::Build(const NavGeometry& geometry,
                                                const NavBakeSettings& s,
                                                const std::vector<BakeLink>& links,
                                                std::string* error) {
    auto fail = [&](std::string text) -> std::unique_ptr<NavMeshData> {
        if (error) *error = std::move(text);
        return nullptr;
    };
    std::string why;
    if (!s.Validate(&why)) return fail(why);
    if (!geometry.Validate(&why)) return fail("the geometry is unusable: " + why);
    // Must come before rcCalcBounds, which reads the first vertex without checking that there is
    // one.
    if (geometry.Empty()) return fail("there is no geometry to bake");

    Input in;
    in.verts.reserve(geometry.vertices.size() * 3);
    for (Vec3 v : geometry.vertices)
        in.verts.insert(in.verts.end(), {v.x, v.y, v.z});
    in.tris.reserve(geometry.indices.size());
    for (std::uint32_t i : geometry.indices)
        in.tris.push_back(static_cast<int>(i));
    in.walkable.reserve(geometry.areas.size());
    for (NavArea a : geometry.areas)
        in.walkable.push_back(a == NavArea::Walkable ? 1 : 0);
    rcCalcBounds(in.verts.data(), static_cast<int>(geometry.vertices.size()), in.bmin, in.bmax);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Height and radius round up and climb rounds down, so rounding does not make the agent
    // smaller or more able than asked. With 0.3 m cells, a height of 2 m becomes 7, a climb of 0.4
    // m becomes 1 and a radius of 0.5 m becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // The limit is 12 m, given in cells; the simplification error on the next line is already in
    // cells.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are converted from square metres to cells: with 0.25 m cells, 2 m² is 32 cells and the
    // merge limit of 16 m² is 256.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(16.0f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // Erosion eats walkableRadius cells inwards from the grid's edge, so the border must be at
    // least that wide to keep the damage out of the tile; three more cells give a margin. A radius
    // of 2 gives a border of 5, and a 64-cell tile is then voxelised as 74 x 74.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    if (cfg.walkableHeight < 3 || cfg.walkableHeight > 255 || cfg.walkableRadius > 254)
        return fail(
            fmt::format("agentHeight {} m and agentRadius {} m need {} and {} voxels; "
                        "with cellHeight {} and cellSize {} that is outside 3..255 "
                        "(change the cell sizes)",
                        s.agentHeight, s.agentRadius, cfg.walkableHeight, cfg.walkableRadius,
                        s.cellHeight, s.cellSize));

    int gw = 0, gh = 0;
    rcCalcGridSize(in.bmin, in.bmax, cfg.cs, &gw, &gh);
    // Rounds up so that a partly filled tile counts: 130 cells in tiles of 64 give 3. Geometry
    // with no extent along an axis still gets one tile.
    const int tw = std::max(1, (gw + cfg.tileSize - 1) / cfg.tileSize);
    const int th = std::max(1, (gh + cfg.tileSize - 1) / cfg.tileSize);
    const int tileBits = Log2Ceil(static_cast<unsigned>(tw * th));
    if (tileBits > 14)
        return fail(
            fmt::format("the geometry spans {} x {} tiles, more than 16384; raise "
                        "tileSize (now {}) or cellSize (now {})",
                        tw, th, s.tileSize, s.cellSize));
    // A 32-bit Detour polygon reference needs at least 10 bits for its salt, which leaves 22 for
    // tile and polygon. A 5 x 4 grid takes 5 bits for tiles, leaving 17, or 131072 polygons per
    // tile; the limit of 14 above keeps at least 8.
    const int polyBits = 22 - tileBits;

    // Bucket triangles by the tiles (with their borders) their bounds touch.
    std::vector<TileJob> jobs(static_cast<std::size_t>(tw * th));
    // Jobs are stored row by row, with tile y running along world z.
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            jobs[static_cast<std::size_t>(y * tw + x)].x = x;
            jobs[static_cast<std::size_t>(y * tw + x)].y = y;
        }
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    const int ntris = static_cast<int>(geometry.TriangleCount());
    for (int t = 0; t < ntris; ++t) {
        // Extent on the ground plane: index 0 is world x, index 1 is world z.
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const float* v = &in.verts[static_cast<std::size_t>(
                in.tris[static_cast<std::size_t>(t * 3 + k)] * 3)];
            lo[0] = std::min(lo[0], v[0]);
            hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]);
            hi[1] = std::max(hi[1], v[2]);
        }
        // The border widens the range because a tile also voxelises its neighbours' edges. With 16
        // m tiles and a 1 m border, a triangle from 15.5 to 15.8 m gives floor(14.5 / 16) = 0 and
        // floor(16.8 / 16) = 1, so it goes to both tiles. Clamping handles the outer edges, where
        // the result can be -1 or tw.
        const int x0 = std::clamp(
            static_cast<int>(std::floor((lo[0] - border - in.bmin[0]) / tileWorld)), 0, tw - 1);
        const int x1 = std::clamp(
            static_cast<int>(std::floor((hi[0] + border - in.bmin[0]) / tileWorld)), 0, tw - 1);
        const int y0 = std::clamp(
            static_cast<int>(std::floor((lo[1] - border - in.bmin[2]) / tileWorld)), 0, th - 1);
        const int y1 = std::clamp(
            static_cast<int>(std::floor((hi[1] + border - in.bmin[2]) / tileWorld)), 0, th - 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                jobs[static_cast<std::size_t>(y * tw + x)].tris.push_back(t);
    }

    std::unique_ptr<NavMeshData> data(new NavMeshData());
    data->agentRadius_ = s.agentRadius;
    data->mesh_ = dtAllocNavMesh();
    if (!data->mesh_) return fail("out of memory");
    // Origin and tile size must match those BuildTile uses, since Detour finds a tile from a world
    // position with them.
    dtNavMeshParams params{};
    rcVcopy(params.orig, in.bmin);
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    if (dtStatusFailed(data->mesh_->init(&params))) return fail("setting up the tile grid failed");

    BuildContext ctx;
    int built = 0;
    for (const TileJob& job : jobs) {
        if (job.tris.empty()) continue;
        unsigned char* tile = nullptr;
        int size = 0;
        if (!BuildTile(ctx, in, job, cfg, s, links, &tile, &size, &why)) return fail(why);
        if (!tile) continue;
        // With DT_TILE_FREE_DATA the mesh takes over the buffer, but only if addTile succeeds;
        // after a failure it has to be freed here.
        if (dtStatusFailed(data->mesh_->addTile(tile, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(tile);
            return fail(fmt::format("tile ({}, {}) could not be added", job.x, job.y));
        }
        ++built;
    }
    // Every tile may succeed without data, so an entirely unwalkable scene is caught only by this
    // count.
    if (built == 0)
        return fail(
            fmt::format("nothing walkable: no surface of the {} triangles is flat enough "
                        "(agentSlope {}), wide enough (agentRadius {}) and high enough "
                        "(agentHeight {})",
                        ntris, s.agentSlope, s.agentRadius, s.agentHeight));
    // Runs once all tiles are in, and is given `error` directly to report its own failure.
    if (!data->Finish(error)) return nullptr;
    return data;
}

}  // namespace ridge::nav_detour
