#include "platform/animation/AnimationAssets.h"

#include "platform/Assets.h"
#include "platform/Log.h"
#include "platform/animation/ModelClips.h"
#include "platform/render/ModelAsset.h"

#include <map>
#include <nlohmann/json.hpp>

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

std::optional<nlohmann::json> ReadJson(const std::string& path, const char* kind) {
    std::string error;
    const auto text = Assets::ReadText(path, error);
    if (!text) {
        Log::Error(std::string(kind) + " " + path + ": " + error);
        return std::nullopt;
    }
    nlohmann::json data = nlohmann::json::parse(*text, nullptr, false);
    if (data.is_discarded()) {
        try {
            data = nlohmann::json::parse(*text);
        } catch (const nlohmann::json::parse_error& parseError) {
            Log::Error(std::string(kind) + " " + path + ": (syntax): " + parseError.what());
        }
        return std::nullopt;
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
    if (ModelAsset::IsModelPath(path)) {
        if (auto loaded = ModelClips::Load(path)) {
            clip = std::make_shared<const AnimationClip>(std::move(*loaded));
        }
    } else if (auto data = ReadJson(path, "Animation clip")) {
        if (auto loaded = AnimationClip::FromJson(*data, path)) {
            clip = std::make_shared<const AnimationClip>(std::move(*loaded));
        }
    }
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
        if (auto loaded = AnimatorController::FromJson(*data, path, &AnimationAssets::Clip)) {
            controller = std::make_shared<const AnimatorController>(std::move(*loaded));
        }
    }
    cache.emplace(path, controller);
    return controller;
}

void AnimationAssets::Clear() {
    Controllers().clear();
    Clips().clear();
}

} // namespace rs
