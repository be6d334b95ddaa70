/*
 * Enters the flow module's component types into the shared type registry, each under a text name
 * with a description of its role. The function is a plain run of independent calls that keep no
 * result. A new component of this module needs its include above and its own call here.
 */
#include "flow/FlowModule.h"

#include "flow/BattleHud.h"
#include "flow/CoinFlight.h"
#include "flow/FinishScript.h"
#include "flow/IndicatorManager.h"
#include "flow/LevelGoal.h"
#include "flow/LevelStrip.h"
#include "flow/LooseManager.h"
#include "flow/Mark.h"
#include "flow/MarkScript.h"
#include "flow/MultiplyButton.h"
#include "flow/NextLevel.h"
#include "flow/ReviveButton.h"
#include "flow/RewardBreakdown.h"
#include "flow/SettingsPanel.h"
#include "flow/UIManager.h"
#include "platform/core/TypeRegistry.h"

namespace rs {

void RegisterFlowTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    // FinishScript also uses this type directly, through NextLevel::SendFinishEvent, to report the
    // win.
    registry.Register<NextLevel>("NextLevel",
                                 "Level progression: its operations, bound to the play, next-level and "
                                 "restart controls, load the next scene of the level cycle.");
    registry.Register<LooseManager>(
        "LooseManager",
        "The defeat screen's memory of the player's tower that fell, so that continuing can restore it.");
    // FinishScript reaches it through UIManager::instance(), asks whether the battle has ended and
    // then has it show the win screen.
    registry.Register<UIManager>(
        "UIManager",
        "The battle HUD: cash label, respawn countdown, steering hint and joystick on the battle canvas.");
    registry.Register<ReviveButton>(
        "ReviveButton",
        "The lose screen's continue button with its countdown ring; pressing it revives the squad.");
    registry.Register<MultiplyButton>(
        "MultiplyButton",
        "The end-of-level reward button: pays the level's earnings and the squad bonus into the wallet.");
    // Its trigger reacts only to colliders tagged "Player". The fields that can be set on it are
    // listed in FinishScript::Register.
    registry.Register<FinishScript>(
        "FinishScript",
        "The finish area: when the squad enters, the victory camera takes over and confetti bursts.");
    registry.Register<Mark>(
        "Mark",
        "A bonus target (tagged \"Mark\") under a MarkScript holder; a bomb's explosion destroys it.");
    registry.Register<MarkScript>("MarkScript", "The holder of bonus targets: when all are destroyed it "
                                                "shows the win screen with its \"x1000\" badge.");
    // Besides bots and towers it has a third arrow kind, for the finish, with its own template
    // field, finishArrow.
    registry.Register<IndicatorManager>(
        "IndicatorManager",
        "Off-screen arrows at the canvas edges that point at bots and towers out of view.");
    registry.Register<BattleHud>("BattleHud",
                                 "The battle's top bar and pause panel: level number, progress to the "
                                 "finish or bots left, pause with restart, settings and home.");
    registry.Register<CoinFlight>("CoinFlight",
                                  "Coins that fly from a dead bot to the cash counter, which pulses as "
                                  "each lands and counts the level's earnings.");
    // The arrow kind for a finish is Indicators::Finish in IndicatorManager; without a finishArrow
    // template, AddIndicator logs an error and adds nothing.
    registry.Register<LevelGoal>("LevelGoal",
                                 "Says the level's goal as it starts and, when the finish opens, says so "
                                 "with a sound and an off-screen arrow to it.");
    registry.Register<RewardBreakdown>(
        "RewardBreakdown", "The win screen's spelled-out rewards: the squad bonus line and the total.");
    registry.Register<LevelStrip>(
        "LevelStrip", "The grid's level strip: the two levels done, the current one and the "
                      "next two, each with its number, its theme's colour and prop, bosses marked.");
    // The vibration and colour-blind choices are stored by GameSettings. That class has only
    // static members and is not a component, so it has no entry here.
    registry.Register<SettingsPanel>(
        "SettingsPanel", "The settings panel of the grid and the pause panel: sound, music, volume, "
                         "vibration, colour-blind colours and (on the grid) resetting the progress.");
}

} // namespace rs
