#pragma once
// A transform's children in order: a pointer and two 32-bit counts (16 bytes where a vector
// takes 24), so that a transform, which also keeps its world position, stays the size it was.
// Reads like a const vector (range for, size, index, reverse); only Transform changes it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace isles {

class Transform;

class ChildList {
public:
    using const_iterator = Transform* const*;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    ChildList() = default;
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;
    ~ChildList() { delete[] items_; }

    const_iterator begin() const { return items_; }
    const_iterator end() const { return items_ + size_; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Transform* operator[](size_t i) const { return items_[i]; }
    // A copy to hold while the hierarchy changes.
    std::vector<Transform*> ToVector() const { return {begin(), end()}; }

private:
    friend class Transform;

    void Insert(size_t at, Transform* t) {
        if (size_ == capacity_) Grow();
        std::memmove(items_ + at + 1, items_ + at, (size_ - at) * sizeof(Transform*));
        items_[at] = t;
        ++size_;
    }
    void PushBack(Transform* t) { Insert(size_, t); }
    void EraseAt(size_t at) {
        std::memmove(items_ + at, items_ + at + 1, (size_ - at - 1) * sizeof(Transform*));
        --size_;
    }
    void Remove(const Transform* t) {
        Transform** kept = std::remove(items_, items_ + size_, t);
        size_ = static_cast<uint32_t>(kept - items_);
    }
    // Doubles, as a vector does, so children come and go with as few allocations as before.
    void Grow() {
        uint32_t capacity = capacity_ ? capacity_ * 2 : 1;
        auto* items = new Transform*[capacity];
        if (size_) std::memcpy(items, items_, size_ * sizeof(Transform*));
        delete[] items_;
        items_ = items;
        capacity_ = capacity;
    }

    Transform** items_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};

}  // namespace isles
