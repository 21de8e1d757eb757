/*
 * Stores items as pairs of type and id, limited per type by a list of capacities. One fixed table
 * of item types serves the lookups, the default capacities and the check on capacities read from
 * JSON. GiveItem checks the type and then the free room before it stores anything.
 */
#include "framework/fps/inventory.h"

#include <algorithm>
#include <array>

namespace ss {

namespace {
// The table lives as long as the program, so the span and pointers handed out from it stay valid.
// Its order is also that of the default capacities and of the names listed in the error message.
constexpr std::array kItemTypes{
    ItemType{"Knife01", "1Knife"},
    ItemType{"Pistol01", "2Pistol"},
    ItemType{"Shotgun01", "3Shotgun"},
    ItemType{"AssaultRifle01", "4AssaultRifle"},
    ItemType{"HeavyMachineGun01", "6HeavyMachineGun"},
    ItemType{"GatlingGun01", "7GatlingGun"},
};
}  // namespace

std::span<const ItemType> ItemTypes() {
    return kItemTypes;
}

// Matches the whole name, case included, and gives null for an unknown one.
const ItemType* FindItemType(std::string_view name) {
    for (const ItemType& t : kItemTypes)
        if (t.name == name) return &t;
    return nullptr;
}

const ItemType* ItemCapacity::type() const {
    return FindItemType(itemType);
}

void FieldTraits<ItemCapacity>::FromJson(ItemCapacity& v, const Json& j, FieldContext&) {
    if (!j.is_object())
        throw FieldError(std::string("expected {\"itemType\", \"capacity\"}, got ") + JsonTypeName(j));
    // Filled separately and moved into `v` at the very end, so input that throws leaves the old
    // value untouched.
    ItemCapacity out;
    for (auto& [key, value] : j.items()) {
        if (key == "itemType") {
            if (!value.is_string()) throw FieldError("itemType: expected a string");
            out.itemType = value.get<std::string>();
        } else if (key == "capacity") {
            // The type test must come first, since get<int> on a string would throw the JSON
            // library's own error instead of a FieldError. A value of 2.0 is refused too, as it is
            // not stored as an integer.
            if (!value.is_number_integer() || value.get<int>() < 0)
                throw FieldError("capacity: expected a whole number of at least 0");
            out.capacity = value.get<int>();
        } else {
            throw FieldError("unknown key \"" + key + "\" (expected itemType, capacity)");
        }
    }
    // Done after the loop, so an object without a usable itemType is caught as well as a misspelt
    // one.
    if (!FindItemType(out.itemType)) {
        std::string known;
        for (const ItemType& t : kItemTypes) known += (known.empty() ? "" : ", ") + std::string(t.name);
        throw FieldError("unknown item type \"" + out.itemType + "\" (known: " + known + ")");
    }
    v = std::move(out);
}

Json FieldTraits<ItemCapacity>::ToJson(const ItemCapacity& v, FieldContext&) {
    return Json{{"itemType", v.itemType}, {"capacity", v.capacity}};
}

std::vector<ItemCapacity> Inventory::DefaultCapacities() {
    std::vector<ItemCapacity> out;
    out.reserve(kItemTypes.size());
    for (const ItemType& t : kItemTypes) out.push_back({std::string(t.name), 1});
    return out;
}

void Inventory::Reflect(TypeBuilder<Inventory>& t) {
    t.Field("capacities", &Inventory::capacities);
}

int Inventory::CountOf(std::string_view itemType) const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [&](auto& i) { return i.type == itemType; }));
}

int Inventory::CapacityOf(std::string_view itemType) const {
    int n = 0;
    // Several entries for one type add up: 1 and 2 allow 3. A type with no entry has room for 0.
    for (const ItemCapacity& c : capacities)
        if (c.itemType == itemType) n += c.capacity;
    return n;
}

bool Inventory::GiveItem(std::string_view itemType, int itemId) {
    if (!FindItemType(itemType)) {
        log().ContentError(path() + " Inventory", "no item type named \"" + std::string(itemType) + "\"");
        return false;
    }
    // With a capacity of 1 the first item is stored and the second refused. A full inventory is a
    // normal outcome and is not logged, unlike an unknown type. The id is stored unchecked, so two
    // items may share one.
    if (CountOf(itemType) >= CapacityOf(itemType)) return false;
    items_.push_back({std::string(itemType), itemId});
    return true;
}

}  // namespace ss
