#pragma once

namespace ss {

class World;

// The content rule "boot": the build starts with the consent scene holding the carry-over record,
// the consent goes on to the splash, the first-run defaults come before "MainMenu", and the three
// environments are in the build.
void AddBootChainRule(World& world);

}  // namespace ss
