#pragma once
// The content rule "strings": the string tables of the languages the menu offers.

namespace ss {

class World;

// Reports a string table that cannot be read, a key missing from any language, a player-read text
// of a scene that no table has (a text with letters and no digits: composed texts keep their form),
// and a menu offering another number of languages than there are tables.
void AddStringTableRule(World& world);

}  // namespace ss
