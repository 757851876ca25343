#include "platform/core/Object.h"

#include <cassert>

namespace isles {

Object::Object() { slot_ = ObjectTable::Current().Add(this, generation_); }
Object::~Object() { ObjectTable::Current().Remove(slot_); }

ObjectTable& ObjectTable::Current() {
    thread_local ObjectTable table;
    return table;
}

uint32_t ObjectTable::Add(Object* obj, uint32_t& generationOut) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[slot].object = obj;
    generationOut = slots_[slot].generation;
    return slot;
}

void ObjectTable::Remove(uint32_t slot) {
    assert(slot < slots_.size());
    slots_[slot].object = nullptr;
    // Generation 0 means "never set" for handles, so skip it on wrap-around.
    if (++slots_[slot].generation == 0) slots_[slot].generation = 1;
    free_.push_back(slot);
}

}  // namespace isles
