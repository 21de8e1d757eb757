#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace ss {

// A kind of item the player can carry, known by name ("Pistol01"); a weapon item names the weapon
// object it stands for.
struct ItemType {
    std::string_view name;
    std::string_view weapon;
};
// Every item type the framework knows.
std::span<const ItemType> ItemTypes();
const ItemType* FindItemType(std::string_view name);

// One entry of an inventory's capacity list: how many items of a type it holds.
struct ItemCapacity {
    std::string itemType;
    int capacity = 1;
    // Null only for a name the framework does not know (content naming one fails to load).
    const ItemType* type() const;
};

template <>
struct FieldTraits<ItemCapacity> {
    static void FromJson(ItemCapacity& v, const Json& j, FieldContext&);
    static Json ToJson(const ItemCapacity& v, FieldContext&);
};

struct InventoryItem {
    std::string type;
    int id = 0;
};

class Inventory : public Behaviour {
public:
    // By default one of each weapon item type.
    std::vector<ItemCapacity> capacities = DefaultCapacities();

    // Gives the player one item of the type; false (and nothing given) when the capacity list has
    // no room for another of it or the type is unknown.
    bool GiveItem(std::string_view itemType, int itemId = 0);
    int CountOf(std::string_view itemType) const;
    int CapacityOf(std::string_view itemType) const;
    const std::vector<InventoryItem>& items() const { return items_; }

    static std::vector<ItemCapacity> DefaultCapacities();
    static void Reflect(TypeBuilder<Inventory>& t);

private:
    std::vector<InventoryItem> items_;
};

}  // namespace ss
