/*
 * Keeps the enabled animation components in two lists and ticks them by the same frame time.
 * Components enter through Add and leave through Remove, either of which may happen while a pass
 * is running. So a removal only empties its slot, an addition goes to the end, and the lists are
 * compacted after the pass.
 */
#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace rs {

namespace {

template <typename T> void AddOnce(std::vector<Ref<T>>& list, T& item) {
    // A second entry for the same component would tick it twice a frame and so play it at double
    // speed.
    if (std::find(list.begin(), list.end(), &item) == list.end()) {
        list.emplace_back(&item);
    }
}

template <typename T> void Forget(std::vector<Ref<T>>& list, T& item) {
    // Cleared in place, dropped after the pass: the pass may be running now.
    for (Ref<T>& entry : list) {
        if (entry == &item) {
            entry.Reset();
        }
    }
}

template <typename T> void TickAll(std::vector<Ref<T>>& list, float dt) {
    // By index: a tick may enable further components, which appends to the list.
    for (size_t i = 0; i < list.size(); ++i) {
        // Empty when the component was removed earlier in this pass. One appended during the pass
        // is still reached, since size() is read anew at each step.
        if (T* item = list[i].Get()) {
            item->Tick(dt);
        }
    }
    // Erasing inside the loop would shift later entries down and make it skip one.
    std::erase_if(list, [](const Ref<T>& entry) { return entry == nullptr; });
}

} // namespace

void AnimationSystem::Add(Animator& animator) {
    AddOnce(animators_, animator);
}
void AnimationSystem::Remove(Animator& animator) {
    Forget(animators_, animator);
}
void AnimationSystem::Add(Animation& animation) {
    AddOnce(animations_, animation);
}
void AnimationSystem::Remove(Animation& animation) {
    Forget(animations_, animation);
}

// Slots emptied by Remove stay in the list until the next pass, so the list's size could be too
// high.
size_t AnimationSystem::AnimatorCount() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(),
                                             [](const Ref<Animator>& entry) { return entry != nullptr; }));
}

void AnimationSystem::Frame() {
    const float dt = Time::deltaTime();
    // The animators finish their pass before the first Animation component ticks.
    TickAll(animators_, dt);
    TickAll(animations_, dt);
}

} // namespace rs
