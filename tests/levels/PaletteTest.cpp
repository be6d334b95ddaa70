// The colour-blind palette: the shipped models wear the colours it swaps, its squad and bot colours stay
// apart in hue and brightness under simulated red-green and blue-yellow colour blindness, and the
// setting puts it on the renderer.

#include "WholeGame.h"
#include "flow/GameSettings.h"
#include "flow/TeamPalette.h"
#include "platform/core/Assets.h"
#include "platform/render/ModelAsset.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rs::test {
namespace {

using Matrix = glm::mat3; // column-major: Matrix(c0, c1, c2)

// Colour vision deficiency at full severity (Machado, Oliveira and Fernandes 2009), on linear RGB.
Matrix Rows(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
    return glm::transpose(Matrix(a, b, c, d, e, f, g, h, i));
}
struct Vision {
    const char* name;
    Matrix m;
};
const Vision kVisions[] = {
    {"normal vision", Matrix(1.0f)},
    {"protanopia", Rows(0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f,
                        -0.048116f, 1.051998f)},
    {"deuteranopia", Rows(0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f,
                          0.042940f, 0.968881f)},
    {"tritanopia", Rows(1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f, 0.004733f,
                        0.691367f, 0.303900f)},
};

float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// CIE L*a*b* (D65) of an sRGB colour as seen with `vision`.
Vec3 Seen(const Vec4& srgb, const Matrix& vision) {
    const Vec3 rgb =
        glm::clamp(vision * Vec3{Linear(srgb.r), Linear(srgb.g), Linear(srgb.b)}, Vec3(0.0f), Vec3(1.0f));
    const Vec3 xyz = Rows(0.4124f, 0.3576f, 0.1805f, 0.2126f, 0.7152f, 0.0722f, 0.0193f, 0.1192f, 0.9505f) *
                     rgb / Vec3{0.95047f, 1.0f, 1.08883f};
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116.0f * f(xyz.y) - 16.0f, 500.0f * (f(xyz.x) - f(xyz.y)), 200.0f * (f(xyz.y) - f(xyz.z))};
}

struct Closest {
    float difference = 1e9f; // ΔE*ab of the closest squad and bot pair
    float lightness = 1e9f;  // the smallest ΔL* of any pair
};
// Everything that marks a friend (uniforms, health bars, the player's tower arrow, the waiting
// recruits) against everything that marks a foe (uniforms, health bars, the boss's bar, arrows).
std::vector<std::pair<Vec4, Vec4>> Friends() {
    std::vector<std::pair<Vec4, Vec4>> all = TeamPalette::SquadSwaps();
    all.insert(all.end(), TeamPalette::SquadMarks().begin(), TeamPalette::SquadMarks().end());
    all.push_back(TeamPalette::RecruitSwap());
    return all;
}
std::vector<std::pair<Vec4, Vec4>> Foes() {
    std::vector<std::pair<Vec4, Vec4>> all = TeamPalette::BotSwaps();
    all.insert(all.end(), TeamPalette::BotMarks().begin(), TeamPalette::BotMarks().end());
    return all;
}

Closest ClosestPair(bool colourBlind, const Matrix& vision) {
    Closest closest;
    for (const auto& squad : Friends()) {
        for (const auto& bot : Foes()) {
            const Vec3 a = Seen(colourBlind ? squad.second : squad.first, vision);
            const Vec3 b = Seen(colourBlind ? bot.second : bot.first, vision);
            closest.difference = std::min(closest.difference, glm::distance(a, b));
            closest.lightness = std::min(closest.lightness, std::abs(a.x - b.x));
        }
    }
    return closest;
}

TEST(TeamPalette, SquadAndBotsStayApartInHueAndBrightnessForColourBlindPlayers) {
    for (const Vision& v : kVisions) {
        const Closest closest = ClosestPair(true, v.m);
        EXPECT_GE(closest.difference, 30.0f) << v.name;
        EXPECT_GE(closest.lightness, 15.0f) << v.name;
    }
    // What it mends: with the models' own colours some squad member and some bot look alike already
    // to red-green colour-blind eyes.
    EXPECT_LT(ClosestPair(false, kVisions[2].m).difference, 15.0f);
}

Vec4 MaterialColour(const std::string& model, const std::string& material) {
    std::string error;
    const auto asset = ModelAsset::Load(model, error);
    EXPECT_TRUE(asset) << error;
    if (asset) {
        for (const Material& m : asset->materials) {
            if (m.name == model + "#" + material)
                return m.color;
        }
    }
    ADD_FAILURE() << model << " has no material " << material;
    return Vec4(0.0f);
}

TEST(TeamPalette, TheShippedModelsWearTheColoursItSwapsAndTheSettingPutsItOnTheRenderer) {
    TestEngine t;
    InstallWholeGame(t.engine());
    RenderSystem* render = t.engine().GetSystem<RenderSystem>();
    ASSERT_NE(render, nullptr);
    const auto& squad = TeamPalette::SquadSwaps();
    const auto& bots = TeamPalette::BotSwaps();
    for (int level = 1; level <= 6; ++level) {
        EXPECT_EQ(render->SwappedTint(
                      MaterialColour("models/fighter_" + std::to_string(level) + ".glb", "Uniform")),
                  MaterialColour("models/fighter_" + std::to_string(level) + ".glb", "Uniform"));
    }
    const char* botModels[] = {"bot_gun",  "bot_knife",       "bot_sentry",    "bot_owner",    "bot_rocket",
                               "bot_boss", "bot_boss_meadow", "bot_boss_city", "bot_boss_snow"};
    GameSettings::SetColourBlindPalette(true);
    for (int level = 1; level <= 6; ++level) {
        const Vec4 uniform = MaterialColour("models/fighter_" + std::to_string(level) + ".glb", "Uniform");
        EXPECT_EQ(render->SwappedTint(uniform), squad[level - 1].second) << "fighter " << level;
    }
    for (size_t i = 0; i < std::size(botModels); ++i) {
        const Vec4 uniform = MaterialColour(std::string("models/") + botModels[i] + ".glb", "Uniform");
        EXPECT_EQ(render->SwappedTint(uniform), bots[i].second) << botModels[i];
    }
    EXPECT_EQ(render->SwappedTint(MaterialColour("models/tower_player.glb", "Team")), squad[2].second);
    EXPECT_EQ(render->SwappedTint(MaterialColour("models/tower_enemy.glb", "Team")), bots[0].second);
    const Vec4 skin = MaterialColour("models/fighter_1.glb", "Skin");
    EXPECT_EQ(render->SwappedTint(skin), skin) << "only the team colours change";
    // The marks over the battle: the templates draw them in the colours the palette swaps.
    UiSystem* ui = t.engine().GetSystem<UiSystem>();
    ASSERT_NE(ui, nullptr);
    const std::pair<const char*, Vec4> marks[] = {
        {"templates/team/Member_1.json", TeamPalette::SquadMarks()[0].first},
        {"templates/ui/BattleCanvas.json", TeamPalette::SquadMarks()[1].first},
        {"templates/bots/GunBot.json", TeamPalette::BotMarks()[0].first},
        {"templates/bots/BossSnow.json", TeamPalette::BotMarks()[0].first},
        {"templates/ui/BattleCanvas.json", TeamPalette::BotMarks()[1].first},
        {"templates/flow/BotArrow.json", TeamPalette::BotMarks()[2].first},
        {"materials/team_recruit.json", TeamPalette::RecruitSwap().first},
    };
    for (const auto& [file, colour] : marks) {
        std::string error;
        const auto text = Assets::ReadText(file, error);
        ASSERT_TRUE(text) << error;
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", static_cast<int>(std::lround(colour.r * 255.0f)),
                      static_cast<int>(std::lround(colour.g * 255.0f)),
                      static_cast<int>(std::lround(colour.b * 255.0f)));
        EXPECT_NE(text->find(hex), std::string::npos) << file << " draws nothing in " << hex;
    }
    EXPECT_EQ(ui->ColourSwaps().size(), TeamPalette::SquadMarks().size() + TeamPalette::BotMarks().size());
    EXPECT_EQ(render->SwappedTint(TeamPalette::RecruitSwap().first), TeamPalette::RecruitSwap().second);
    GameSettings::SetColourBlindPalette(false);
    EXPECT_TRUE(render->TintSwaps().empty());
    EXPECT_TRUE(ui->ColourSwaps().empty());
}

} // namespace
} // namespace rs::test
