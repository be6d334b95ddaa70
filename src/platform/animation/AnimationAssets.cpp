/*
 * Loads clips and controllers by path and keeps them in two static maps shared by the whole
 * process. A lookup returns the stored pointer if the path has an entry; otherwise it loads the
 * file, stores the outcome and returns it. Take and Restore swap both maps out and back together.
 * Keys are the exact path strings, so two spellings of one file are loaded separately.
 */
#include "platform/animation/AnimationAssets.h"

#include "platform/animation/ModelClips.h"
#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/render/ModelAsset.h"

#include <map>
#include <nlohmann/json.hpp>
#include <utility>

namespace rs {

namespace {

std::map<std::string, std::shared_ptr<const AnimatorController>>& Controllers() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    return cache;
}

std::map<std::string, std::shared_ptr<const AnimationClip>>& Clips() {
    static std::map<std::string, std::shared_ptr<const AnimationClip>> cache;
    return cache;
}

// Each of the three steps, path check, reading and parsing, logs its own failure with the kind and
// path, so callers need only test for an empty result.
std::optional<nlohmann::json> ReadJson(const std::string& path, const char* kind) {
    std::string error;
    if (const std::string problem = Assets::PathProblem(path); !problem.empty()) {
        Log::Error(std::string(kind) + " " + path + ": " + problem);
        return std::nullopt;
    }
    const auto text = Assets::ReadText(path, error);
    if (!text) {
        Log::Error(std::string(kind) + " " + path + ": " + error);
        return std::nullopt;
    }
    auto data = JsonText::Parse(*text, error);
    if (!data) {
        Log::Error(std::string(kind) + " " + path + ": " + error);
    }
    return data;
}

} // namespace

std::shared_ptr<const AnimationClip> AnimationAssets::Clip(const std::string& path) {
    auto& cache = Clips();
    if (auto found = cache.find(path); found != cache.end()) {
        return found->second;
    }
    std::shared_ptr<const AnimationClip> clip;
    // A model path goes to ModelClips, as its animation is not JSON.
    if (ModelAsset::IsModelPath(path)) {
        if (auto loaded = ModelClips::Load(path)) {
            clip = std::make_shared<const AnimationClip>(std::move(*loaded));
        }
    } else if (auto data = ReadJson(path, "Animation clip")) {
        if (auto loaded = AnimationClip::FromJson(*data, path)) {
            clip = std::make_shared<const AnimationClip>(std::move(*loaded));
        }
    }
    // Stored even when null: that empty entry is what keeps later calls from reading the file and
    // logging again.
    cache.emplace(path, clip);
    return clip;
}

std::shared_ptr<const AnimatorController> AnimationAssets::Controller(const std::string& path) {
    auto& cache = Controllers();
    if (auto found = cache.find(path); found != cache.end()) {
        return found->second;
    }
    std::shared_ptr<const AnimatorController> controller;
    if (auto data = ReadJson(path, "Animation controller")) {
        // Clip is handed over as the loader, so clips requested through it land in the clip cache
        // and are shared with direct callers.
        if (auto loaded = AnimatorController::FromJson(*data, path, &AnimationAssets::Clip)) {
            controller = std::make_shared<const AnimatorController>(std::move(*loaded));
        }
    }
    cache.emplace(path, controller);
    return controller;
}

struct AnimationAssets::Stash {
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers;
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
};

std::shared_ptr<AnimationAssets::Stash> AnimationAssets::Take() {
    auto stash = std::make_shared<Stash>();
    // exchange leaves empty maps behind, so requests made after this load from disk again.
    stash->controllers = std::exchange(Controllers(), {});
    stash->clips = std::exchange(Clips(), {});
    return stash;
}

void AnimationAssets::Restore(std::shared_ptr<Stash> stash) {
    if (stash) {
        // Replaces whatever was cached since Take. The maps are moved out of the stash, so it can
        // be restored only once; a null stash leaves the caches alone.
        Controllers() = std::move(stash->controllers);
        Clips() = std::move(stash->clips);
    }
}

void AnimationAssets::Clear() {
    Controllers().clear();
    Clips().clear();
}

} // namespace rs
