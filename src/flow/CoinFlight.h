#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

#include <vector>

namespace rs {

class GameObject;
class RectTransform;
class UiText;

// The picture of a kill's reward: when a bot dies while its kill pays something, `coinsPerKill`
// coins leave the bot's place on the screen, scatter a little and fly along an eased curve to
// `target` (the coin of the battle HUD's cash counter) in `flightTime` seconds, one after another.
// Each one that lands makes `pulse` swell for a moment, plays `landSound` and adds its share of the
// reward to `earnedText` ("+300": what this level has earned so far, paid into the wallet by the
// reward button as before; nothing here touches the cash).
//
// The coins are the direct children of this component's object, a full-screen interface element
// (each coin anchored at its lower-left corner); they are shown, moved and hidden, never created, so
// a battle allocates nothing per kill. With every coin in the air, the one launched longest ago lands
// at once to make room. A bot behind the camera sends no coins; its reward is counted at once.
class CoinFlight : public Component {
public:
    Ref<RectTransform> target;
    Ref<RectTransform> pulse;
    Ref<UiText> earnedText;
    AudioClipRef landSound;
    int coinsPerKill = 4;
    // Seconds from leaving the bot to landing, for each coin.
    float flightTime = 0.7f;
    // Seconds between one coin's start and the next one's.
    float stagger = 0.05f;
    // How far (canvas units) the coins scatter from the bot before they turn for the counter.
    float scatter = 70.0f;
    float pulseTime = 0.25f;
    float pulseScale = 1.3f;

    // Sends the coins for a reward of `amount` from `screenPoint` (pixels from the lower-left, as the
    // camera's WorldToScreenPoint gives; z < 0 is behind the camera). Nothing for amount <= 0.
    void Launch(const Vec3& screenPoint, int amount);
    // Coins on their way (tests).
    int Flying() const;
    // The reward of the coins landed so far in this level.
    int Earned() const { return earned_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Register(TypeBuilder<CoinFlight>& type);

private:
    struct Coin {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        float age = 0.0f; // negative while it waits for its turn
        Vec2 from{0.0f};  // parent units
        Vec2 bend{0.0f};  // the curve's control point
        int value = 0;
        unsigned order = 0;
        bool flying = false;
    };
    void OnBotDied(GameObject& bot);
    void Land(Coin& coin);
    void ShowEarned();
    // Pixels to this object's units (from its lower-left corner); false when it is not laid out.
    bool ToLocal(const Vec2& pixels, Vec2& local) const;
    Vec2 TargetLocal() const;
    void Unsubscribe();

    std::vector<Coin> coins_;
    int earned_ = 0;
    float pulseAge_ = -1.0f;
    unsigned nextOrder_ = 0;
    SubscriptionId deathSub_ = 0;
    SubscriptionId unloadSub_ = 0;
};

} // namespace rs
