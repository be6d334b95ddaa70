#pragma once

#include "FighterScene.h"
#include "platform/animation/AnimationModule.h"
#include "platform/core/TypeRegistry.h"
#include "platform/particles/ParticlesModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiModule.h"
#include "props/PropsModule.h"
#include "team/BaseCharacter.h"
#include "team/CharacterAnimationScript.h"
#include "weapons/WeaponsModule.h"

#include <gtest/gtest.h>
#include <string>

namespace rs::test {

// The props' tests: scenes of base fighters and props (see FighterScene).
using PropsFixture = FighterScene;

} // namespace rs::test
