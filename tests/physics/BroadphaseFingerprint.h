#pragma once
// A dbvt broadphase written out as numbers, for tests that compare two worlds' broadphases.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace isles::test {

// Everything in a dbvt broadphase a later step or query can depend on: its counters, the stage
// lists in their order, both trees node by node (bounds bit for bit, which proxy sits in each leaf)
// and the pair list in its order. The count of bounds updates asked for (`withCallCount`) only
// feeds Bullet's statistics. The count of new pairs is read only by the next clean-up, and then
// only up to the number of pairs the cache holds: `newPairsAsRead` keeps it only up to one more
// than the pairs held now (a step sets it back to one).
inline std::vector<uint64_t> Broadphase(const btDbvtBroadphase& bp, bool withCallCount = true, bool newPairsAsRead = false) {
    std::vector<uint64_t> out;
    const int held = bp.m_paircache->getNumOverlappingPairs();
    const int newPairs = newPairsAsRead && bp.m_newpairs > held + 1 ? held + 1 : bp.m_newpairs;
    auto bits = [&out](const btVector3& v) {
        for (int k = 0; k < 3; ++k) {
            uint32_t u;
            std::memcpy(&u, &v.m_floats[k], sizeof u);
            out.push_back(u);
        }
    };
    out.insert(out.end(), {static_cast<uint64_t>(bp.m_stageCurrent), withCallCount ? bp.m_updates_call : 0u, bp.m_updates_done,
                           static_cast<uint64_t>(newPairs), bp.m_needcleanup, static_cast<uint64_t>(bp.m_fixedleft),
                           static_cast<uint64_t>(bp.m_cid), static_cast<uint64_t>(bp.m_pid)});
    for (const btDbvtProxy* root : bp.m_stageRoots) {
        out.push_back(0xffff);
        for (const btDbvtProxy* p = root; p; p = p->links[1]) {
            out.push_back(static_cast<uint64_t>(p->m_uniqueId));
            out.push_back(static_cast<uint64_t>(p->stage));
            bits(p->m_aabbMin);
            bits(p->m_aabbMax);
        }
    }
    for (const btDbvt& tree : bp.m_sets) {
        out.insert(out.end(), {0xfffff, static_cast<uint64_t>(tree.m_leaves), tree.m_opath, static_cast<uint64_t>(tree.m_lkhd)});
        std::vector<const btDbvtNode*> stack;
        if (tree.m_root) stack.push_back(tree.m_root);
        while (!stack.empty()) {
            const btDbvtNode* n = stack.back();
            stack.pop_back();
            bits(n->volume.Mins());
            bits(n->volume.Maxs());
            if (n->isinternal()) {
                stack.push_back(n->childs[0]);
                stack.push_back(n->childs[1]);
            } else {
                out.push_back(static_cast<uint64_t>(static_cast<const btDbvtProxy*>(n->data)->m_uniqueId));
            }
        }
    }
    const btBroadphasePairArray& pairs = bp.m_paircache->getOverlappingPairArray();
    out.push_back(0xffffff);
    for (int i = 0; i < pairs.size(); ++i) {
        out.push_back(static_cast<uint64_t>(pairs[i].m_pProxy0->m_uniqueId));
        out.push_back(static_cast<uint64_t>(pairs[i].m_pProxy1->m_uniqueId));
    }
    return out;
}

}  // namespace isles::test
