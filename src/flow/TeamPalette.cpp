#include "flow/TeamPalette.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

namespace rs {

namespace {

Vec4 Hex(unsigned rgb) {
    return Vec4{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
                1.0f};
}

} // namespace

const std::vector<std::pair<Vec4, Vec4>>& TeamPalette::SquadSwaps() {
    // The fighters' uniforms by unit level (tools/modelgen's palette); level 3's blue is also the
    // player's tower top.
    static const std::vector<std::pair<Vec4, Vec4>> swaps = {
        {Hex(0x5ED25A), Hex(0x56B4E9)}, {Hex(0x2FC7B8), Hex(0x6CC3F0)}, {Hex(0x3C8CE8), Hex(0x5AB0EC)},
        {Hex(0x9B5CF0), Hex(0x85CFF5)}, {Hex(0xFF8A2E), Hex(0x62B8EE)}, {Hex(0xFFC83C), Hex(0xA8DCFA)},
    };
    return swaps;
}

const std::vector<std::pair<Vec4, Vec4>>& TeamPalette::BotSwaps() {
    // Gun bot (and the enemy tower top), knife bot, sentry, tower owner, rocket bot, and the bosses of
    // the desert, the meadow, the city and the snow.
    static const std::vector<std::pair<Vec4, Vec4>> swaps = {
        {Hex(0xE8463C), Hex(0xA8440A)}, {Hex(0xD9392F), Hex(0xA0421A)}, {Hex(0xB43228), Hex(0x903C10)},
        {Hex(0x8E2A5A), Hex(0x7A2E3C)}, {Hex(0xE07A1F), Hex(0x9A4A10)}, {Hex(0x6E1F3A), Hex(0x6A2A14)},
        {Hex(0x7C3416), Hex(0x8A3A0E)}, {Hex(0x4A2440), Hex(0x5E2A16)}, {Hex(0x9C2A44), Hex(0x943E12)},
    };
    return swaps;
}

const std::vector<std::pair<Vec4, Vec4>>& TeamPalette::SquadMarks() {
    // A squad member's health bar, the player's tower arrow.
    static const std::vector<std::pair<Vec4, Vec4>> swaps = {
        {Hex(0x3CD25A), Hex(0x56B4E9)},
        {Hex(0x3399FF), Hex(0x56B4E9)},
    };
    return swaps;
}

const std::vector<std::pair<Vec4, Vec4>>& TeamPalette::BotMarks() {
    // A bot's health bar, the boss's bar, a bot's and an enemy tower's arrow.
    static const std::vector<std::pair<Vec4, Vec4>> swaps = {
        {Hex(0xE8473C), Hex(0xB84400)},
        {Hex(0xD8362B), Hex(0xB84400)},
        {Hex(0xFF4433), Hex(0xB84400)},
    };
    return swaps;
}

const std::pair<Vec4, Vec4>& TeamPalette::RecruitSwap() {
    static const std::pair<Vec4, Vec4> swap = {Hex(0xD8DCE6), Hex(0xCDE9FA)};
    return swap;
}

void TeamPalette::Apply(bool colourBlind) {
    std::vector<std::pair<Vec4, Vec4>> tints;
    std::vector<std::pair<Vec4, Vec4>> marks;
    if (colourBlind) {
        tints = SquadSwaps();
        tints.insert(tints.end(), BotSwaps().begin(), BotSwaps().end());
        tints.push_back(RecruitSwap());
        marks = SquadMarks();
        marks.insert(marks.end(), BotMarks().begin(), BotMarks().end());
    }
    if (RenderSystem* render = Engine::Get().GetSystem<RenderSystem>())
        render->SetTintSwaps(std::move(tints));
    if (UiSystem* ui = Engine::Get().GetSystem<UiSystem>())
        ui->SetColourSwaps(std::move(marks));
}

} // namespace rs
