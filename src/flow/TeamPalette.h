#pragma once

#include "platform/core/Math.h"

#include <utility>
#include <vector>

namespace rs {

// The colours that tell the squad from the bots. By default the squad wears its unit level's colour
// (green, teal, blue, purple, orange, gold) and the bots reds and an orange, which red-green
// colour-blind players cannot tell apart. The colour-blind palette draws the squad (and the player's
// tower top) in light blues and the bots (and the enemy tower top) in dark vermilions and browns: apart
// by hue and by brightness for red-green and blue-yellow colour blindness alike (checked by a test
// that simulates both). It swaps the models' own colours as they are drawn (RenderSystem's tint swaps),
// and the health bars' and arrows' colours (UiSystem's colour swaps) to a sky blue for friends and a
// dark vermilion for foes; the waiting recruits' pale grey takes a pale sky tint.
class TeamPalette {
public:
    // (model colour, colour-blind colour), the squad's unit levels 1 … 6 first, then the opponents.
    static const std::vector<std::pair<Vec4, Vec4>>& SquadSwaps();
    static const std::vector<std::pair<Vec4, Vec4>>& BotSwaps();
    // The marks drawn over the battle, (interface colour, colour-blind colour): the squad's health bars
    // and its tower's arrow, then the bots' health bars, the boss's bar and the bots' and enemy towers'
    // arrows (UiSystem's colour swaps). And the waiting recruits' body colour (a tint swap).
    static const std::vector<std::pair<Vec4, Vec4>>& SquadMarks();
    static const std::vector<std::pair<Vec4, Vec4>>& BotMarks();
    static const std::pair<Vec4, Vec4>& RecruitSwap();
    // Installs the colour-blind palette's swaps on the renderer, or none.
    static void Apply(bool colourBlind);
};

} // namespace rs
