#pragma once
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace ss {

class Animator;
class Animation;

// Advances every enabled Animator and Animation once a frame, after Update and the routines, in
// the order they were enabled; clip events are delivered from here.
class AnimationSystem : public WorldService {
public:
    void OnAnimate(World& world, double dt) override;

    void Add(Animator& a);
    void Remove(Animator& a);
    void Add(Animation& a);
    void Remove(Animation& a);
    size_t playerCount() const { return animators_.size() + animations_.size(); }

private:
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animation>> animations_;
    // The copies a frame walks, kept for the next.
    std::vector<Ref<Animator>> animatorWalk_;
    std::vector<Ref<Animation>> animationWalk_;
};

}  // namespace ss
