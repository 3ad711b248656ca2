#pragma once
/// `NavBakeSettings`: how a navigation mesh is baked for one scene: the agent it is made for and
/// the voxel resolution. The same settings and geometry always give the same mesh, which is
/// why a hash of both keys the on-disk cache.

#include "engine/nav/nav_geometry.h"

#include <string>

namespace ridge {

struct NavBakeSettings {
    /// Radius of the agents the mesh is made for, metres (> 0). The walkable area keeps this far
    /// from walls and edges.
    float agentRadius = 0.5f;
    /// Height of those agents, metres (> 0): lower overhangs are not walked under.
    float agentHeight = 2.0f;
    /// Highest step walked up or down without a link, metres (>= 0).
    float agentClimb = 0.4f;
    /// Steepest walkable slope, degrees (0 to 89).
    float agentSlope = 45.0f;
    /// Horizontal voxel size, metres (0.02 to 2); smaller follows walls more closely and bakes
    /// more slowly.
    float cellSize = 0.2f;
    /// Vertical voxel size, metres (0.01 to 2).
    float cellHeight = 0.05f;
    /// Tile edge in voxels (16 to 1024); a level is baked as a grid of tiles.
    int tileSize = 64;
    /// Isolated walkable patches smaller than this are dropped, square metres (>= 0).
    float minRegionArea = 2.0f;

    /// True when every value lies in its range; otherwise `error` names the field, its value
    /// and the valid range.
    bool Validate(std::string* error) const;
    /// Mixes every value into `hasher`.
    void Hash(NavHasher& hasher) const;
};

}  // namespace ridge
