// A save with values the game never writes plays on in the real game: the buy price of a huge
// purchase count does not overflow, and PLAY with a level index outside the build opens a level.

#include "TestEngine.h"
#include "WholeGame.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiText.h"
#include "progress/SaveCodec.h"
#include "progress/SaveSystem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace rs {
namespace {

void WriteSave(const std::string& path, const SaveData& data) {
    const auto bytes = SaveCodec::Encode(data);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(SaveRange, AHugePurchaseCountPricesWithoutOverflow) {
    test::TestEngine t;
    test::InstallWholeGame(t.engine());
    SaveData data;
    data.actualLevelNumber = 2;
    data.membersBought = 2147483647;
    WriteSave(t.dataDir() + "/zantoquell.qwe", data);
    ASSERT_TRUE(t.engine().LoadSceneNow(0));
    t.Frame(3);
    const auto* cost = t.Get<UiText>("Canvas/BuyButton/CoinAndCost/Cost");
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->text, std::to_string(500 + 50 * SaveSystem::kMaxMembersBought));
    EXPECT_TRUE(t.Logged("membersBought 2147483647 is out of range"));
}

TEST(SaveRange, PlayWithALevelIndexOutsideTheBuildOpensTheFirstLevel) {
    for (const int index : {99, 0, -3}) {
        SCOPED_TRACE(index);
        test::TestEngine t;
        test::InstallWholeGame(t.engine());
        SaveData data;
        data.actualLevelNumber = 2; // opens on the merge grid
        data.lastLevelIndex = index;
        WriteSave(t.dataDir() + "/zantoquell.qwe", data);
        ASSERT_TRUE(t.engine().LoadSceneNow(0));
        t.Frame(3);
        GameObject* play = t.Find("Canvas/PlayButton");
        ASSERT_NE(play, nullptr);
        ASSERT_NE(play->GetComponent<Button>(), nullptr);
        play->GetComponent<Button>()->onClick.Invoke();
        t.Frame(3);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Level_01");
        EXPECT_EQ(std::count_if(t.LogLines().begin(), t.LogLines().end(),
                                [](const auto& line) {
                                    return line.second.find("lastLevelIndex") != std::string::npos;
                                }),
                  1);
    }
}

} // namespace
} // namespace rs
