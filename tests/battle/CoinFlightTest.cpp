// Coins that fly from a dead bot to the battle HUD's cash counter: the picture of the kill's reward.
#include "flow/CoinFlight.h"

#include "BattleWorld.h"
#include "battle/EnemyController.h"
#include "platform/audio/AudioLimiter.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"
#include "progress/CashManager.h"
#include "progress/GameManager.h"

#include <gtest/gtest.h>
#include <string>

namespace rs {
namespace {

using test::BattleWorld;
using test::Bot;

// A camera at the origin looking along +z, the counter in the top right corner inside the safe area
// (as on the battle canvas) and a pool of three coins, all three sent per kill.
std::string Hud() {
    std::string coins;
    for (int i = 0; i < 3; ++i) {
        coins += std::string(i ? "," : "") + R"({"name": "Coin)" + std::to_string(i) +
                 R"(", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                     "anchorMax": [0, 0], "sizeDelta": [44, 44]}, {"type": "Image", "shape": "Circle"}]})";
    }
    return R"({"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler",
          "referenceResolution": [720, 1280], "screenMatchMode": "Expand", "orientReference": true},
          {"type": "RectTransform"}],
       "children": [
        {"name": "CoinBase", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
            "pivot": [1, 1], "anchoredPosition": [-16, -20], "sizeDelta": [224, 72], "insideSafeArea": true}],
         "children": [
          {"name": "Coin", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
              "anchoredPosition": [40, 0], "sizeDelta": [56, 56]}]},
          {"name": "Earned", "active": false, "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "Coins", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "sizeDelta": [0, 0]},
          {"type": "CoinFlight", "target": {"object": "Canvas/CoinBase/Coin", "component": "RectTransform"},
           "pulse": {"object": "Canvas/CoinBase/Coin", "component": "RectTransform"},
           "earnedText": {"object": "Canvas/CoinBase/Earned", "component": "Text"},
           "landSound": "sounds/coin.wav", "coinsPerKill": 3, "flightTime": 0.7, "stagger": 0.05}],
         "children": [)" +
           coins + "]}]}";
}

void Kill(BattleWorld& w, const std::string& name) {
    auto* bot = w.t.Get<EnemyController>(name);
    ASSERT_NE(bot, nullptr);
    bot->Damage(bot->Health());
}

CoinFlight& Flight(BattleWorld& w) {
    return *w.t.Get<CoinFlight>("Canvas/Coins");
}

class CoinFlightTest : public ::testing::Test {
protected:
    CoinFlightTest() { GameManager::cashForEnemyKill = 100; }
    ~CoinFlightTest() override {
        GameManager::cashForEnemyKill = 100;
        Screen::SetSize(720, 1280);
        Screen::SetSafeAreaInsets(0, 0, 0, 0);
    }
};

// A kill sends its coins from the bot to the counter at every screen shape and safe area; each lands
// on the counter's coin, which pulses; the label counts what landed, and the reward itself is paid
// exactly as before (into the level's earnings, never the wallet).
TEST_F(CoinFlightTest, KillsCoinsLandOnTheCounterAtEveryScreenShape) {
    struct Shape {
        int width, height;
        int left, top, right, bottom;
    };
    for (const Shape& shape :
         {Shape{720, 1280, 0, 0, 0, 0}, Shape{1080, 2400, 0, 130, 0, 90}, Shape{2400, 1080, 130, 0, 90, 0}}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        BattleWorld w;
        Screen::SetSize(shape.width, shape.height);
        Screen::SetSafeAreaInsets(shape.left, shape.top, shape.right, shape.bottom);
        ASSERT_TRUE(
            w.Load("", Bot("GunBot", "B", "[-2, 0, 12]", R"("activationRadius": 0)") + ",\n" + Hud()));
        w.t.Frame();
        const int wallet = CashManager::instance()->Cash();
        const int earnings = CashManager::instance()->LevelCash();
        AudioLimiter::Get().ResetCounts();
        const Vec3 bot = Camera::main()->WorldToScreenPoint(w.t.Find("B")->transform().position() +
                                                            Vec3(0.0f, 1.2f, 0.0f));
        Kill(w, "B");
        EXPECT_EQ(CashManager::instance()->LevelCash(), earnings + 100);
        ASSERT_EQ(Flight(w).Flying(), 3);

        auto* counterCoin = w.t.Get<RectTransform>("Canvas/CoinBase/Coin");
        const Vec2 counter = counterCoin->ScreenCenter();
        const UiRect safe = w.t.Get<RectTransform>("Canvas/CoinBase")->screenRect();
        EXPECT_LE(safe.max.y, static_cast<float>(shape.height - shape.top) + 0.5f) << "the counter is inside";
        EXPECT_LE(safe.max.x, static_cast<float>(shape.width - shape.right) + 0.5f);
        auto* first = w.t.Get<RectTransform>("Canvas/Coins/Coin0");
        EXPECT_LT(glm::distance(first->ScreenCenter(), Vec2(bot)), 2.0f) << "leaves from the bot";
        const float near = 0.02f * static_cast<float>(shape.height);
        float closest = glm::distance(first->ScreenCenter(), counter);
        for (int frame = 0; frame < 41; ++frame) { // the first coin flies 0.7 s, 42 frames
            w.t.Frame();
            closest = std::min(closest, glm::distance(first->ScreenCenter(), counter));
        }
        EXPECT_LT(closest, near) << "arrives on the counter's coin";
        EXPECT_EQ(Flight(w).Earned(), 0);
        w.t.Frame(8); // the third starts 0.1 s later
        EXPECT_EQ(Flight(w).Flying(), 0);
        EXPECT_EQ(Flight(w).Earned(), 100);
        auto* label = w.t.Get<UiText>("Canvas/CoinBase/Earned");
        EXPECT_TRUE(label->gameObject().activeSelf());
        EXPECT_EQ(label->text, "+100");
        EXPECT_EQ(AudioLimiter::Get().Counts().at("sounds/coin.wav").played, 3);
        EXPECT_GT(counterCoin->scale().x, 1.0f) << "pulses as they land";
        w.t.Frame(20);
        EXPECT_FLOAT_EQ(counterCoin->scale().x, 1.0f);
        EXPECT_EQ(CashManager::instance()->Cash(), wallet);
        EXPECT_EQ(CashManager::instance()->LevelCash(), earnings + 100);
    }
}

// More kills than coins: the coin sent longest ago lands at once to make room, so the count stays
// true; a bot behind the camera counts at once; a kill that pays nothing sends nothing.
TEST_F(CoinFlightTest, ThePoolNeverLosesARewardAndUnpaidKillsSendNothing) {
    BattleWorld w;
    ASSERT_TRUE(w.Load("", Bot("GunBot", "A", "[-2, 0, 12]", R"("activationRadius": 0)") + ",\n" +
                               Bot("GunBot", "B", "[2, 0, 12]", R"("activationRadius": 0)") + ",\n" +
                               Bot("GunBot", "Behind", "[0, 0, -12]", R"("activationRadius": 0)") + ",\n" +
                               Bot("GunBot", "Free", "[0, 0, 14]", R"("activationRadius": 0)") + ",\n" +
                               Hud()));
    w.t.Frame();
    Kill(w, "A");
    Kill(w, "B");
    EXPECT_EQ(Flight(w).Flying(), 3);
    EXPECT_EQ(Flight(w).Earned(), 100) << "A's three coins made room for B's";
    Kill(w, "Behind");
    EXPECT_EQ(Flight(w).Earned(), 200);
    EXPECT_EQ(Flight(w).Flying(), 3);
    GameManager::cashForEnemyKill = 0;
    Kill(w, "Free");
    EXPECT_EQ(Flight(w).Flying(), 3);
    w.t.Frame(50);
    EXPECT_EQ(Flight(w).Flying(), 0);
    EXPECT_EQ(Flight(w).Earned(), 300);
    EXPECT_EQ(CashManager::instance()->LevelCash(), 300);

    // An uneven reward: the first coin carries the rest.
    Flight(w).Launch(Vec3(100.0f, 100.0f, 5.0f), 101);
    w.t.Frame(50);
    EXPECT_EQ(Flight(w).Earned(), 401);
}

} // namespace
} // namespace rs
