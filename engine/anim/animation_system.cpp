/*
 * Keeps the lists of Animators and Animations and ticks them once a frame, all Animators before
 * the first Animation. Add and Remove change the lists while each walk goes over a copy; entries
 * whose object is gone are erased after both walks.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"

namespace ss {

namespace {

template <class T>
void AddTo(std::vector<Ref<T>>& list, T& item) {
    // A second Add of a player changes nothing, so it is ticked once a frame and keeps its place.
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.emplace_back(&item);
}

template <class T>
void RemoveFrom(std::vector<Ref<T>>& list, T& item) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r == &item; }),
               list.end());
}

// A copy is walked: an event may enable, disable or destroy players. The copy's memory is kept
// in `spare` for the next frame.
template <class T, class F>
void Each(World& world, const std::vector<Ref<T>>& list, std::vector<Ref<T>>& spare, F&& f) {
    std::vector<Ref<T>> copy;
    copy.swap(spare);
    copy.assign(list.begin(), list.end());
    // Asked again at its turn, so a player that an earlier one disabled or destroyed is skipped;
    // one added to this list during its walk waits for the next frame.
    for (const Ref<T>& r : copy)
        if (T* p = r.Get(); p && p->isActiveAndEnabled()) world.Guard(*p, "animation", [&] { f(*p); });
    copy.clear();
    spare.swap(copy);
}

}  // namespace

void AnimationSystem::Add(Animator& a) {
    AddTo(animators_, a);
}
void AnimationSystem::Remove(Animator& a) {
    RemoveFrom(animators_, a);
}
void AnimationSystem::Add(Animation& a) {
    AddTo(animations_, a);
}
void AnimationSystem::Remove(Animation& a) {
    RemoveFrom(animations_, a);
}

void AnimationSystem::OnAnimate(World& world, double dt) {
    Each(world, animators_, animatorWalk_, [&](Animator& a) { a.Tick(world.time()); });
    Each(world, animations_, animationWalk_, [&](Animation& a) { a.Tick(dt); });
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
    std::erase_if(animations_, [](const Ref<Animation>& r) { return !r; });
}

}  // namespace ss
