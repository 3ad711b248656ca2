/*
 * Answers nearest-point, path and link queries on a tiled Detour mesh and flattens it for debug
 * drawing. Finish has to run after the tiles are in the mesh: it creates the query object, sets up
 * the filter and fills the link table that FindLinkTo, SetLinkEnabled and DebugView read. FindPath
 * snaps both ends with Nearest, searches a corridor of polygons and then pulls the corners out of
 * it. Links are switched through polygon flags that the filter tests, so no tile is rebuilt.
 */
#include "engine/nav/detour/nav_mesh_data.h"

#include <DetourCommon.h>

#include <algorithm>

namespace ridge::nav_detour {
namespace {

constexpr int kQueryNodes = 4096;
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;

}  // namespace

NavMeshData::~NavMeshData() {
    // The query keeps a pointer to the mesh, so it goes first.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

bool NavMeshData::Finish(std::string* error) {
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
        if (error) *error = "setting up mesh queries failed";
        return false;
    }
    // A polygon passes when it shares at least one flag with this mask. One whose flags are 0 is
    // therefore never entered, which is how a switched-off link drops out of planning.
    filter_.setIncludeFlags(kFlagWalk | kFlagLink);
    filter_.setExcludeFlags(0);
    links_.clear();
    const dtNavMesh& nav = *mesh_;
    for (int i = 0; i < nav.getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav.getTile(i);
        // Tile slots can be empty; a slot in use has a header.
        if (!tile || !tile->header) continue;
        if (tile->header->walkableRadius > 0) agentRadius_ = tile->header->walkableRadius;
        const dtPolyRef base = nav.getPolyRefBase(tile);
        for (int c = 0; c < tile->header->offMeshConCount; ++c) {
            const dtOffMeshConnection& con = tile->offMeshCons[c];
            const dtPoly& poly = tile->polys[con.poly];
            LinkInfo info;
            // The base reference carries the tile and salt bits with polygon index 0, so OR-ing in
            // the index gives the full reference.
            info.ref = base | static_cast<dtPolyRef>(con.poly);
            // Read from the polygon rather than from the connection, because Detour moves these
            // two vertices onto the ground as it connects tiles.
            info.a = ToVec3(&tile->verts[poly.verts[0] * 3]);
            info.b = ToVec3(&tile->verts[poly.verts[1] * 3]);
            info.radius = con.rad;
            info.twoWay = (con.flags & DT_OFFMESH_CON_BIDIR) != 0;
            info.userId = con.userId;
            links_.push_back(info);
        }
    }
    return true;
}

int NavMeshData::TileCount() const {
    int n = 0;
    for (int i = 0; i < mesh_->getMaxTiles(); ++i) {
        // The non-const getTile is private in Detour; the cast selects the public const overload.
        const dtMeshTile* t = static_cast<const dtNavMesh&>(*mesh_).getTile(i);
        if (t && t->header) ++n;
    }
    return n;
}

int NavMeshData::PolyCount() const {
    int n = 0;
    for (int i = 0; i < mesh_->getMaxTiles(); ++i) {
        const dtMeshTile* t = static_cast<const dtNavMesh&>(*mesh_).getTile(i);
        // polyCount includes one polygon per off-mesh link: 40 polygons with 3 links count as 37.
        if (t && t->header) n += t->header->polyCount - t->header->offMeshConCount;
    }
    return n;
}

const LinkInfo* NavMeshData::FindLinkTo(Vec3 to, Vec3 from, bool& forward) const {
    // The crowd lands agents exactly on a link's end vertex; among links ending there, the one
    // starting nearest the agent is the one it took.
    constexpr float kSamePoint = 1e-3f;
    const LinkInfo* best = nullptr;
    float bestDistance = 0;
    for (const LinkInfo& l : links_) {
        const bool ab = glm::distance(to, l.b) < kSamePoint;
        const bool ba = l.twoWay && glm::distance(to, l.a) < kSamePoint;
        // Pass 0 tries the link from a to b, pass 1 from b to a, so a two-way link can match at
        // either end. If no end matches, `forward` is left unwritten.
        for (int k = 0; k < 2; ++k) {
            if (!(k == 0 ? ab : ba)) continue;
            const float d = glm::distance(from, k == 0 ? l.a : l.b);
            if (!best || d < bestDistance) {
                best = &l;
                bestDistance = d;
                forward = k == 0;
            }
        }
    }
    return best;
}

void NavMeshData::SetLinkEnabled(std::uint32_t userId, bool enabled) {
    // Goes through the whole table, since several links may share a user id.
    for (const LinkInfo& l : links_)
        if (l.userId == userId) mesh_->setPolyFlags(l.ref, enabled ? kFlagLink : 0);
}

bool NavMeshData::Nearest(Vec3 p, Vec3 ext, Vec3& point, dtPolyRef& ref) const {
    const float c[3] = {p.x, p.y, p.z};
    const float e[3] = {ext.x, ext.y, ext.z};
    float out[3];
    ref = 0;
    // Detour reports success with a zero reference when the box holds no polygon, so both tests
    // are needed. `point` is written only on success.
    if (dtStatusFailed(query_->findNearestPoly(c, e, &filter_, &ref, out)) || ref == 0)
        return false;
    point = ToVec3(out);
    return true;
}

NavMeshPathStatus NavMeshData::FindPath(Vec3 from, Vec3 to, Vec3 ext, NavMeshPath& path) const {
    path.Clear();
    Vec3 sp, ep;
    dtPolyRef sref = 0, eref = 0;
    if (!Nearest(from, ext, sp, sref) || !Nearest(to, ext, ep, eref)) return path.status;
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    const float s[3] = {sp.x, sp.y, sp.z};
    float e[3] = {ep.x, ep.y, ep.z};
    const dtStatus st =
        query_->findPath(sref, eref, s, e, &filter_, polys.data(), &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return path.status;
    // A search that cannot reach the goal, or runs out of nodes or buffer, still succeeds with a
    // corridor that stops early. Its last polygon then differs from the goal's.
    const bool partial = polys[static_cast<std::size_t>(npolys - 1)] != eref;
    if (partial) {
        // Pull the goal back onto the last polygon reached, so the corners end inside the
        // corridor.
        float closest[3];
        if (dtStatusSucceed(query_->closestPointOnPoly(polys[static_cast<std::size_t>(npolys - 1)],
                                                       e, closest, nullptr)))
            dtVcopy(e, closest);
    }
    std::vector<float> corners(kMaxCorners * 3);
    int ncorners = 0;
    if (dtStatusFailed(query_->findStraightPath(s, e, polys.data(), npolys, corners.data(), nullptr,
                                                nullptr, &ncorners, kMaxCorners)))
        return path.status;
    path.corners.reserve(static_cast<std::size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i)
        path.corners.push_back(ToVec3(&corners[static_cast<std::size_t>(i * 3)]));
    path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return path.status;
}

NavDebugView NavMeshData::DebugView() const {
    NavDebugView view;
    const dtNavMesh& nav = *mesh_;
    for (int i = 0; i < nav.getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav.getTile(i);
        if (!tile || !tile->header) continue;
        ++view.tiles;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Link polygons have two vertices and no surface; they are reported from links_ below.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            ++view.polygons;
            const dtPolyDetail& pd = tile->detailMeshes[p];
            for (int t = 0; t < pd.triCount; ++t) {
                const unsigned char* tri =
                    &tile->detailTris[(pd.triBase + static_cast<unsigned>(t)) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Indices below vertCount name the polygon's own corners, higher ones the
                    // extra detail vertices. With 5 corners, index 7 is detail vertex vertBase +
                    // 2. Each triangle takes 4 bytes, the last holding edge flags.
                    const float* v =
                        tri[k] < poly.vertCount
                            ? &tile->verts[poly.verts[tri[k]] * 3]
                            : &tile->detailVerts[(pd.vertBase + tri[k] - poly.vertCount) * 3];
                    view.triangles.push_back(ToVec3(v));
                }
            }
            for (int e = 0; e < poly.vertCount; ++e) {
                // Neighbour numbers are one-based. Polygon 3 with neighbour value 2 borders
                // polygon 1, which has already listed the edge, so it is skipped here.
                const unsigned short nei = poly.neis[e];
                // Interior neighbours are listed once, by the lower-numbered polygon.
                if (nei != 0 && !(nei & DT_EXT_LINK) && nei - 1 < p) continue;
                // A tile-border edge is marked external whether or not a tile lies beyond it; only
                // an actual link on that edge shows that it can be crossed.
                bool linked = false;
                for (unsigned l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next)
                    if (tile->links[l].edge == e) linked = true;
                NavDebugEdge edge;
                edge.a = ToVec3(&tile->verts[poly.verts[e] * 3]);
                edge.b = ToVec3(&tile->verts[poly.verts[(e + 1) % poly.vertCount] * 3]);
                edge.boundary = !linked;
                view.edges.push_back(edge);
            }
        }
    }
    for (const LinkInfo& l : links_) {
        // Flags come from the mesh, not the table, so the view follows SetLinkEnabled.
        unsigned short flags = 0;
        nav.getPolyFlags(l.ref, &flags);
        view.links.push_back({l.a, l.b, l.radius, l.twoWay, (flags & kFlagLink) != 0});
    }
    return view;
}

}  // namespace ridge::nav_detour
