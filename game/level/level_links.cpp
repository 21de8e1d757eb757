#include "game/level/level_links.h"

#include <charconv>

#include "game/profile/user_stats_holder.h"

namespace ss::level {

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

template <class T>
std::optional<T> Parse(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

std::string Where(const Component& c) {
    return c.path() + ": " + c.typeName();
}

UserStatsHolder* FindRecord(const Component& who) {
    if (GameObject* o = who.world().FindWithTag(tags::MainDataHolder))
        if (auto* record = o->GetComponent<UserStatsHolder>()) return record;
    who.log().ContentError(Where(who), std::string("no carry-over record (an object tagged \"") +
                                           tags::MainDataHolder + "\" with a UserStatsHolder)");
    return nullptr;
}

int CheckedLevel(const Component& who, int level, int count, std::string_view against) {
    if (count <= 0) {
        who.log().ContentError(Where(who), "level " + std::to_string(level) + " cannot be played: " +
                                               std::string(against) + " has no level");
        return 0;
    }
    if (level >= 1 && level <= count) return level;
    int nearest = level < 1 ? 1 : count;
    who.log().ContentError(Where(who), "selectedLevelID " + std::to_string(level) + " is outside 1 to " +
                                           std::to_string(count) + " (" + std::string(against) +
                                           "); using level " + std::to_string(nearest));
    return nearest;
}

Component* FindComponentNamed(World& world, std::string_view typeName) {
    const TypeInfo* type = world.registry().Find(typeName);
    if (!type) return nullptr;
    Component* found = nullptr;
    world.ForEachObject([&](GameObject& o) {
        if (found) return;
        for (Component* c : o.components())
            if (c->type().IsA(*type)) {
                found = c;
                return;
            }
    });
    return found;
}

Component* FindLevelManagerScript(World& world) {
    return FindComponentNamed(world, "LevelManagerScript");
}

GameObject* FindSoundManager(World& world) {
    return world.FindWithTag(tags::GP_SoundManager);
}

bool Call(Component& target, std::string_view method, const MethodArg& arg) {
    return target.world().CallMethod(target, method, arg);
}

std::optional<int> ParseInt(std::string_view text) {
    return Parse<int>(text);
}
std::optional<float> ParseFloat(std::string_view text) {
    return Parse<float>(text);
}

}  // namespace ss::level
