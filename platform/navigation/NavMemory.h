#pragma once
// Internal to platform/navigation: where Recast's and Detour's memory comes from.
//
// Building a tile allocates and frees dozens of blocks (heightfield spans, the compact field, the
// contours, the polygons, the tile's data), on the navigation thread or the frame's, whenever
// ground is revealed or an obstacle comes and goes. Their allocation hooks hand out blocks from
// per-thread free lists by size class (platform/util/HeaderedBlocks.h), so a rebuilt tile reuses
// the memory of the last one; the heap (operator new) is asked only when a list is empty, which
// is also what lets an allocation counter on operator new see them. Recast and Detour run exactly
// as before: only where their bytes live changes.
//
// Installed before main by the navigation layer; a block without our header (allocated before
// the hooks were set) still goes back to malloc.
namespace isles::nav_detail {

// Sets Recast's and Detour's hooks; repeated calls do nothing.
void InstallNavMemory();

// Puts spare blocks of every size class aside (in the lists both threads share), for tile builds
// that need more blocks of some size than ever before. Called when a scene has loaded; repeated
// calls only top them up.
void WarmNavMemory();

}  // namespace isles::nav_detail
