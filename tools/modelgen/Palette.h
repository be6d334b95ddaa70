#pragma once

#include "MeshBuilder.h"

namespace modelgen {

// The one bright palette of every shipped model. Team and level colours are the models' material
// colours (drawn as tints); vertex colours carry shading gradients and fixed details.
namespace palette {
inline Vec4 Hex(unsigned rgb) {
    return Vec4{((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f};
}
inline const Vec4 kWhite = Hex(0xFFFFFF);
inline const Vec4 kSkin = Hex(0xF6C9A0);
inline const Vec4 kSkinShade = Hex(0xD99C75);
inline const Vec4 kEye = Hex(0x23252E);
inline const Vec4 kDark = Hex(0x2E3140);
inline const Vec4 kMetal = Hex(0x59607A);
inline const Vec4 kSteel = Hex(0xB8C2D6);
inline const Vec4 kWood = Hex(0xB9773E);
inline const Vec4 kGold = Hex(0xFFC83C);
inline const Vec4 kStone = Hex(0xC9C3B6);
inline const Vec4 kStoneShade = Hex(0x8F8A80);
inline const Vec4 kGlow = Hex(0x7CF3FF);
inline const Vec4 kRed = Hex(0xE8463C);
// Unit levels 1 to 6.
inline const Vec4 kLevel[6] = {Hex(0x5ED25A), Hex(0x2FC7B8), Hex(0x3C8CE8),
                               Hex(0x9B5CF0), Hex(0xFF8A2E), Hex(0xFFC83C)};
// Opponents.
inline const Vec4 kBotGun = Hex(0xE8463C);
inline const Vec4 kBotKnife = Hex(0xD9392F);
inline const Vec4 kBotSentry = Hex(0xB43228);
inline const Vec4 kBotOwner = Hex(0x8E2A5A);
inline const Vec4 kBotRocket = Hex(0xE07A1F);
inline const Vec4 kBotBoss = Hex(0x6E1F3A);       // the desert's boss: dark crimson, gold crown
inline const Vec4 kBotBossMeadow = Hex(0x7C3416); // the meadow's boss: rust, bone horns
inline const Vec4 kBotBossCity = Hex(0x4A2440);   // the city's boss: dark plum, glowing visor
inline const Vec4 kBotBossSnow = Hex(0x9C2A44);   // the snow's boss: rose crimson, icicles
inline const Vec4 kBone = Hex(0xE8DCC0);
inline const Vec4 kIce = Hex(0xBFE6F5);
inline const Vec4 kTeamPlayer = Hex(0x3C8CE8);
inline const Vec4 kTeamEnemy = Hex(0xE8463C);
} // namespace palette

} // namespace modelgen
