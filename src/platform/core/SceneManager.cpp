/*
 * Forwards scene loading, queries and events to the engine and holds no state of its own. A name
 * is first turned into an index, so both kinds of load end in RequestScene.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rs {

void SceneManager::LoadScene(int buildIndex) {
    Engine::Get().RequestScene(buildIndex);
}

void SceneManager::LoadScene(const std::string& name) {
    Engine& engine = Engine::Get();
    const int index = engine.SceneIndex(name);
    // An unknown name is logged and nothing is requested.
    if (index < 0) {
        Log::Error("no scene named \"" + name + "\" in the build list");
        return;
    }
    engine.RequestScene(index);
}

int SceneManager::ActiveSceneIndex() {
    return Engine::Get().ActiveSceneIndex();
}

std::string SceneManager::ActiveSceneName() {
    const Engine& engine = Engine::Get();
    const int index = engine.ActiveSceneIndex();
    // With 3 scenes, only indexes 0 to 2 are looked up; others give an empty name.
    return index >= 0 && index < static_cast<int>(engine.Scenes().size())
               ? engine.Scenes()[static_cast<size_t>(index)].name
               : std::string();
}

int SceneManager::sceneCountInBuildSettings() {
    return Engine::Get().SceneCount();
}
Event<int>& SceneManager::sceneUnloaded() {
    return Engine::Get().sceneUnloaded();
}
Event<int>& SceneManager::sceneLoaded() {
    return Engine::Get().sceneLoaded();
}

} // namespace rs
