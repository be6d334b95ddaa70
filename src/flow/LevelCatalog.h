#pragma once

#include <string>
#include <vector>

namespace rs {

// What the grid's level strip tells about a battle level of the build list, read from the level's own
// scene file (once per file and run): its theme, the <theme> of the first ground material
// "materials/ground_<theme>.json" it names ("meadow", "desert", "city", "snow"; "" when none), and
// whether it is a boss level (it holds a BossBot, or a copy of a boss template,
// templates/bots/Boss*.json). And the level cycle's steps along the play order, as NextLevel takes them.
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
    // The level cycle's steps, over the play order `order` (build indexes, as Engine::PlayOrder()):
    // the level after `index` (after the last one, or from a scene outside the order, `cycleFrom`),
    // and the one before it: before `cycleFrom` comes the last one once the cycle has gone round
    // (`cycled`), before the first one the last one. A `cycleFrom` outside the order is its first level.
    static int Next(int index, const std::vector<int>& order, int cycleFrom);
    static int Previous(int index, const std::vector<int>& order, int cycleFrom, bool cycled);
    // Where scene `index` stands in the order, from 1 (the number the analytics give a level); a
    // scene outside the order keeps its build index.
    static int Position(int index, const std::vector<int>& order);
    // The same over the running game's play order.
    static int Position(int index);
    // Forgets what was read (a data file changed).
    static void Clear();
};

} // namespace rs
