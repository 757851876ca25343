#pragma once
// Every scene object and component is an Object with a slot in the per-thread object table.
// Ref<T> is a generational handle into that table: it tests false once its target is gone,
// which is how the game asks "is that token / registry / enemy still there?".
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace isles {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t SlotIndex() const { return slot_; }
    uint32_t Generation() const { return generation_; }
    // Marked by Destroy; the object stays reachable until the end of the frame.
    bool IsDestroying() const { return destroying_; }
    void MarkDestroying() { destroying_ = true; }

private:
    uint32_t slot_;
    uint32_t generation_;
    bool destroying_ = false;
};

// One table per thread, so separate simulations can run side by side; it outlives scenes.
class ObjectTable {
public:
    static ObjectTable& Current();
    uint32_t Add(Object* obj, uint32_t& generationOut);
    void Remove(uint32_t slot);
    Object* Get(uint32_t slot, uint32_t generation) const {
        if (slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    size_t LiveCount() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o)
        : slot_(o ? o->SlotIndex() : 0), generation_(o ? o->Generation() : 0) {}
    Object* GetObject() const { return generation_ ? ObjectTable::Current().Get(slot_, generation_) : nullptr; }
    explicit operator bool() const { return GetObject() != nullptr; }
    bool operator==(const RefBase& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }
    void Reset() { slot_ = 0; generation_ = 0; }
    bool IsNull() const { return generation_ == 0; }  // never set (a set ref may still be dead)

protected:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* o) : RefBase(o) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : RefBase(o.Get()) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool operator==(const Ref& o) const { return RefBase::operator==(o); }
    bool operator==(const T* p) const { return Get() == p; }
};

}  // namespace isles
