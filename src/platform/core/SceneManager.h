#pragma once

#include "platform/core/Event.h"

#include <string>
#include <vector>

namespace rs {

class Engine;

struct SceneEntry {
    std::string name; // file stem: "Level_01"
    std::string file; // relative to the assets folder
    bool inBuildCount = true;
};

// The build list (assets/build.json) and scene loading. A load asked for during a frame happens at
// the end of that frame: the current scene's objects (all but persistent ones) are destroyed, the
// scene-unloaded notification runs, then the new scene's objects are created in file order.
//   {"scenes": ["scenes/MergeGrid.json", "scenes/Level_01.json"], "extraScenes": ["scenes/Sandbox.json"]}
// Extra scenes load by name but are not counted in sceneCountInBuildSettings.
class SceneManager {
public:
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    static int ActiveSceneIndex();
    static std::string ActiveSceneName();
    static int sceneCountInBuildSettings();
    // Raised after a scene's objects were destroyed, with the unloaded scene's build index.
    static Event<int>& sceneUnloaded();
    // Raised after a new scene's objects were created and woken, with its build index.
    static Event<int>& sceneLoaded();
};

} // namespace rs
