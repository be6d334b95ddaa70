#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"

#include <memory>
#include <string>

namespace rs {

// Process-wide cache of animation data loaded from the assets folder ("controllers/fighter.json",
// "clips/fighter_run.json", or a model's animation: "models/fighter.glb#Run", see ModelClips). A file that
// fails to load logs its error once and stays null. Main thread only.
class AnimationAssets {
public:
    static std::shared_ptr<const AnimatorController> Controller(const std::string& path);
    static std::shared_ptr<const AnimationClip> Clip(const std::string& path);
    // Forgets everything loaded (tests, data reloads); holders keep their copies.
    static void Clear();

    // The caches moved out and put back (see RenderAssets::Take).
    struct Stash;
    static std::shared_ptr<Stash> Take();
    static void Restore(std::shared_ptr<Stash> stash);
};

} // namespace rs
