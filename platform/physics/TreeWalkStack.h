#pragma once
// Internal to platform/physics: the stack of a walk over one of the broadphase's trees, on a list
// kept from walk to walk (Bullet's own walks allocate theirs each time).
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <cstddef>
#include <vector>

namespace isles::physics_detail {

class TreeWalkStack {
public:
    // Starts with the root on it; `store` must hold room for one node at least.
    TreeWalkStack(std::vector<const btDbvtNode*>& store, const btDbvtNode* root)
        : store_(store), stack_(store.data()), capacity_(store.size()) {
        stack_[n_++] = root;
    }
    bool Empty() const { return n_ == 0; }
    const btDbvtNode* Pop() { return stack_[--n_]; }
    // An internal node's children, the second on top: it is visited first, as in Bullet's walks.
    void PushChildren(const btDbvtNode* node) {
        if (n_ + 2 > capacity_) Grow();
        stack_[n_++] = node->childs[0];
        stack_[n_++] = node->childs[1];
    }

private:
    void Grow() {
        store_.resize(capacity_ * 2);
        stack_ = store_.data();
        capacity_ = store_.size();
    }
    std::vector<const btDbvtNode*>& store_;
    const btDbvtNode** stack_;
    size_t capacity_;
    size_t n_ = 0;
};

}  // namespace isles::physics_detail
