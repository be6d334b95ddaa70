#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

#include <string>
#include <vector>

namespace rs {

class NextLevel;

// The grid's level strip: where the player stands in the level cycle. `slots` (five, left to right)
// show the two levels before the current one as done, the current one, and the next two as coming;
// a slot whose level number would be below 1 is hidden. Each slot has the children
//  - "Ground" (Image): tinted with its level's theme colour (`themeColours[i]` for `themeNames[i]`,
//    the theme read from the level's scene, see LevelCatalog),
//  - "Props"/<theme>: one child per theme, the prop drawn for it; only the level's own is shown,
//  - "Number" (Text): the level number the player will see in the battle ("7"),
//  - "Caption" (Text): "DONE", "NOW", "NEXT", or "BOSS" for a coming boss level,
//  - "Boss": the boss marker, shown on boss levels; "Done": the tick shown on levels done.
// The scene indexes follow the play order and the level cycle of the canvas's NextLevel
// (`cycleFromSceneIndex`).
class LevelStrip : public Component {
public:
    std::vector<Ref<GameObject>> slots;
    std::vector<std::string> themeNames;
    std::vector<Vec4> themeColours;
    Vec4 unknownThemeColour{0.5f, 0.5f, 0.5f, 1.0f};

    struct Entry {
        int number = 0;     // the level number (actualLevelNumber of the save when it is played)
        int sceneIndex = 0; // build index
        int state = 0;      // -1 done, 0 now, 1 coming
    };
    // The five entries around the current level: numbers `current` − 2 … `current` + 2 with their scenes.
    // `order` is the play order (Engine::PlayOrder()).
    static std::vector<Entry> Around(int currentNumber, int currentScene, const std::vector<int>& order,
                                     int cycleFrom);

    void Start() override;
    // Shows the strip for the save record as it is now.
    void Refresh();
    static void Register(TypeBuilder<LevelStrip>& type);

private:
    Vec4 ColourOf(const std::string& theme) const;
};

} // namespace rs
