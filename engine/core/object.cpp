/*
 * Recycles slots for weak handles, newest freed first, so a released index may soon hold another
 * object.
 */
#include "engine/core/object.h"

namespace ss {

uint32_t SlotTable::Acquire(Object* object) {
    if (!free_.empty()) {
        uint32_t index = free_.back();
        free_.pop_back();
        slots_[index].object = object;
        return index;
    }
    slots_.push_back({object, 1});
    return static_cast<uint32_t>(slots_.size() - 1);
}

void SlotTable::Release(uint32_t index) {
    Slot& s = slots_[index];
    s.object = nullptr;
    // Without this, old handles would resolve to the slot's next occupant.
    ++s.generation;
    free_.push_back(index);
}

}  // namespace ss
