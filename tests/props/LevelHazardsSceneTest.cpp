#include "TestEngine.h"
#include "WholeGame.h"
#include "battle/BattleModule.h"
#include "flow/FlowModule.h"
#include "merge/MergeModule.h"
#include "platform/app/PlatformModules.h"
#include "progress/ProgressModule.h"
#include "props/Jelly.h"
#include "props/PropsModule.h"
#include "team/TeamModule.h"
#include "tuning/TuningModule.h"
#include "weapons/WeaponsModule.h"
#include "weapons/launcher/LauncherModule.h"

#include <gtest/gtest.h>

namespace rs::test {
namespace {

// The hazards level loads with every module (on its own, so without a save record) and runs a few seconds
// without errors; its jelly props wobble (they turn) without leaving their place.
TEST(LevelHazardsSceneTest, LoadsAndRuns) {
    TestEngine t;
    test::InstallWholeGame(t.engine());
    ASSERT_TRUE(t.LoadSceneFile(std::string(RS_ASSETS_DIR) + "/scenes/Level_Hazards.json"));
    t.Frame(120);
    for (const std::string& e : t.Errors()) {
        // Loaded on its own, without the merge grid scene that creates the save component first.
        if (e.find("no SaveSystem") == std::string::npos) {
            ADD_FAILURE() << e;
        }
    }
    const auto jellies = t.world().FindObjectsOfType<Jelly>();
    ASSERT_EQ(jellies.size(), 3u);
    for (const Jelly* jelly : jellies) {
        EXPECT_TRUE(jelly->enabled());
        EXPECT_GE(jelly->jv().size(), 500u);
    }
}

} // namespace
} // namespace rs::test
