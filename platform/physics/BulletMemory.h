#pragma once
// Internal to platform/physics: where Bullet's memory comes from.
//
// Bullet allocates behind our back all the time, and most of it comes and goes: a collider whose
// scale changes is taken out of the world and put back (its broadphase proxy and tree nodes are
// freed and made again), a static moves between the broadphase's trees, contact pairs come and go.
// So Bullet's allocation hooks hand out blocks from per-thread free lists by size class and take
// freed blocks back into them; the heap (operator new) is only asked when a list is empty. Bullet
// itself runs exactly as before: only where its bytes live changes.
//
// Installed before main by the physics layer, so every block Bullet frees came from here; a block
// without our header (allocated before the hooks were set) still goes back to malloc.
#include <cstddef>

namespace isles::physics_detail {

// Sets Bullet's hooks; repeated calls do nothing.
void InstallBulletMemory();

// Makes sure this thread's lists hold `count` spare blocks for Bullet objects of `size` bytes
// (as Bullet asks for them: aligned to 16), so that many can be made later without the heap.
void ReserveBulletBlocks(std::size_t size, std::size_t count);

// Puts spare blocks of every size class aside (in the lists all threads share), for Bullet's own
// arrays (the solver's bodies and constraints, the pair cache) reaching a new high in later play.
// Called when a scene has loaded; repeated calls only top them up.
void WarmBulletBlocks();

}  // namespace isles::physics_detail
