#pragma once

#include <string>

namespace rs {

// What the grid's level strip tells about a battle level of the build list, read from the level's own
// scene file (once per file and run): its theme, the <theme> of the first ground material
// "materials/ground_<theme>.json" it names ("meadow", "desert", "city", "snow"; "" when none), and
// whether it is a boss level (it holds a BossBot, or a copy of templates/bots/BossBot.json). And the level cycle's steps, as NextLevel takes them.
class LevelCatalog {
public:
    struct Level {
        std::string scene; // "Level_01"
        std::string theme;
        bool boss = false;
    };

    // Build index 1 … N − 1; an index outside them gives an empty Level.
    static Level Describe(int buildIndex);
    // The theme named by a scene document (see above).
    static Level FromDocument(const std::string& text);
    // The level after `index` in the cycle (after the last one, `cycleFrom`), and the one before it:
    // before `cycleFrom` comes the last one once the cycle has gone round (`cycled`), else index − 1.
    static int Next(int index, int sceneCount, int cycleFrom);
    static int Previous(int index, int sceneCount, int cycleFrom, bool cycled);
    // Forgets what was read (a data file changed).
    static void Clear();
};

} // namespace rs
