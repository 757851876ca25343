#pragma once
// Every scene object and component is an Object with a slot in its scene's object table.
// Ref<T> is a generational handle into that table: it tests false once its target is gone,
// which is how the game asks "is that token / registry / enemy still there?". A handle carries
// the identity of its table and resolves only there, on the thread that runs that scene: a
// handle into another scene's table, another thread's or a scene that is gone finds nothing,
// never an unrelated object.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace isles {

class ObjectTable;
class Scene;

class Object {
public:
    Object() = default;
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t SlotIndex() const { return slot_; }
    uint32_t Generation() const { return generation_; }  // 0 until the object has a table
    uint32_t TableId() const;                             // 0 until the object has a table
    // Marked by Destroy; the object stays reachable until the end of the frame.
    bool IsDestroying() const { return destroying_; }

private:
    friend class ObjectTable;
    friend class Scene;
    void MarkDestroying() { destroying_ = true; }
    ObjectTable* table_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    bool destroying_ = false;
};

class RefBase;

// One table per scene. Its id is never reused in the process, so a handle outliving its table
// cannot match a later one. A table lives and dies on the thread that made it.
class ObjectTable {
public:
    ObjectTable();
    ~ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    uint32_t Id() const { return id_; }
    // Gives the object a slot here; an object joins one table once and leaves it when destroyed.
    void Add(Object& obj);
    Object* Get(uint32_t slot, uint32_t generation) const {
        if (slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    // Refuses a handle made by another table.
    Object* Get(const RefBase& handle) const;
    size_t LiveCount() const { return slots_.size() - free_.size(); }

    // The live table of that id made on this thread, or null.
    static const ObjectTable* Find(uint32_t id) {
        const ObjectTable* last = lastFound_;
        if (last && last->id_ == id) return last;
        return FindSlow(id);
    }

private:
    friend class Object;
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    void Remove(Object& obj);
    static const ObjectTable* FindSlow(uint32_t id);
    static inline thread_local const ObjectTable* lastFound_ = nullptr;

    uint32_t id_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o)
        : table_(o ? o->TableId() : 0), slot_(o ? o->SlotIndex() : 0), generation_(o ? o->Generation() : 0) {}
    Object* GetObject() const {
        if (!generation_) return nullptr;
        const ObjectTable* t = ObjectTable::Find(table_);
        return t ? t->Get(slot_, generation_) : nullptr;
    }
    explicit operator bool() const { return GetObject() != nullptr; }
    bool operator==(const RefBase& o) const {
        return table_ == o.table_ && slot_ == o.slot_ && generation_ == o.generation_;
    }
    void Reset() { table_ = slot_ = generation_ = 0; }
    bool IsNull() const { return generation_ == 0; }  // never set (a set ref may still be dead)
    uint32_t TableId() const { return table_; }

protected:
    friend class ObjectTable;
    uint32_t table_ = 0;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

inline Object* ObjectTable::Get(const RefBase& handle) const {
    return handle.table_ == id_ ? Get(handle.slot_, handle.generation_) : nullptr;
}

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
