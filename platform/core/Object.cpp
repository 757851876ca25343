#include "platform/core/Object.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace isles {

namespace {

// The tables made on this thread; a handle's table is looked up here, so a handle carried to
// another thread finds nothing there.
thread_local std::vector<const ObjectTable*> t_tables;

uint32_t NewTableId() {
    static std::atomic<uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Object::~Object() {
    if (table_) table_->Remove(*this);
}

uint32_t Object::TableId() const { return table_ ? table_->Id() : 0; }

ObjectTable::ObjectTable() : id_(NewTableId()) { t_tables.push_back(this); }

ObjectTable::~ObjectTable() {
    auto it = std::find(t_tables.begin(), t_tables.end(), this);
    assert(it != t_tables.end() && "an object table must die on the thread that made it");
    if (it != t_tables.end()) t_tables.erase(it);
    if (lastFound_ == this) lastFound_ = nullptr;
    // Objects still here would leave a dangling table behind.
    for (Slot& s : slots_)
        if (s.object) s.object->table_ = nullptr;
}

const ObjectTable* ObjectTable::FindSlow(uint32_t id) {
    if (id == 0) return nullptr;
    for (const ObjectTable* t : t_tables) {
        if (t->id_ == id) {
            lastFound_ = t;
            return t;
        }
    }
    return nullptr;
}

void ObjectTable::Add(Object& obj) {
    assert(!obj.table_ && "an object joins one table once");
    if (obj.table_) return;
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[slot].object = &obj;
    obj.table_ = this;
    obj.slot_ = slot;
    obj.generation_ = slots_[slot].generation;
}

void ObjectTable::Remove(Object& obj) {
    uint32_t slot = obj.slot_;
    assert(slot < slots_.size() && slots_[slot].object == &obj);
    slots_[slot].object = nullptr;
    // Generation 0 means "never set" for handles, so skip it on wrap-around.
    if (++slots_[slot].generation == 0) slots_[slot].generation = 1;
    free_.push_back(slot);
    obj.table_ = nullptr;
}

}  // namespace isles
