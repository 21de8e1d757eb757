#pragma once
// The engine's generic content rules, added by InstallEngine.

namespace ss {

class World;

// "bindings": every binding of a button, toggle or slider has a target in its own scene with a
// component that has the method.
void AddBindingRule(World& world);
// "clip-events": every animator has a controller, and every event of an animator's or animation's
// clip calls a method some component of the animated object has.
void AddClipEventRule(World& world);

}  // namespace ss
