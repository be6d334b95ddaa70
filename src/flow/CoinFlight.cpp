/*
 * Shows kill rewards as coins flying from a pool of child objects to the cash counter. A bot's
 * death reaches Launch, which splits the amount over several coins; Update moves each along its
 * curve and hands it to Land, which adds its share to the earned total and starts the pulse.
 * Rewards that cannot be shown in flight go straight into that total, so it does not depend on the
 * picture.
 */
#include "flow/CoinFlight.h"

#include "battle/EnemyController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"
#include "progress/CashManager.h"
#include "progress/GameManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rs {
namespace {

// Where on a bot its coins come from: about its chest.
constexpr float kBodyHeight = 1.2f;
// The golden angle: coins of one kill, and kills after each other, scatter evenly around.
constexpr float kGoldenAngle = 2.3999632f;
constexpr float kPi = 3.14159265f;

// Eases both ends: 0 and 1 map to themselves with no speed there, and 0.25 gives about 0.16.
float SmoothStep(float t) {
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

void CoinFlight::Awake() {
    coins_.clear();
    for (Transform* child : transform().children()) {
        GameObject& object = child->gameObject();
        object.SetActive(false);
        // The pool keeps plain pointers, so the child coins must live as long as this component
        // uses them.
        coins_.push_back(Coin{&object, object.GetComponent<RectTransform>()});
    }
    deathSub_ = EnemyController::SubscribeOnBotDeath(*this, [this](GameObject& bot) { OnBotDied(bot); });
}

void CoinFlight::Start() {
    unloadSub_ = SceneManager::sceneUnloaded().Subscribe(*this, [this](int) { Unsubscribe(); });
}

void CoinFlight::OnDestroy() {
    Unsubscribe();
    if (unloadSub_ != 0) {
        SceneManager::sceneUnloaded().Unsubscribe(unloadSub_);
        unloadSub_ = 0;
    }
}

// Runs on scene unload and again on destruction; zeroing the id makes the second call do nothing.
void CoinFlight::Unsubscribe() {
    if (deathSub_ != 0) {
        EnemyController::UnsubscribeOnBotDeath(deathSub_);
        deathSub_ = 0;
    }
}

void CoinFlight::OnBotDied(GameObject& bot) {
    // The same condition as the kill's payment (the bot's death step).
    if (CashManager::instance() == nullptr || !isActiveAndEnabled()) {
        return;
    }
    const int amount = GameManager::cashForEnemyKill;
    const Camera* camera = Camera::main();
    const Vec3 at = bot.transform().position() + Vec3(0.0f, kBodyHeight, 0.0f);
    // Without a camera the depth of -1 takes Launch's behind-the-camera path, so the reward is
    // still counted.
    Launch(camera ? camera->WorldToScreenPoint(at) : Vec3(0.0f, 0.0f, -1.0f), amount);
}

bool CoinFlight::ToLocal(const Vec2& pixels, Vec2& local) const {
    const auto* self = GetComponent<RectTransform>();
    if (!self) {
        return false;
    }
    const UiRect screen = self->screenRect();
    const Vec2 units = self->rect().Size();
    if (screen.Width() <= 0.0f || screen.Height() <= 0.0f) {
        return false;
    }
    // Scales by the ratio of layout units to pixels: on a 1920-pixel-wide element 960 units wide,
    // starting at 0, pixel 480 becomes 240.
    local = (pixels - screen.min) * units / screen.Size();
    return true;
}

Vec2 CoinFlight::TargetLocal() const {
    Vec2 local{0.0f};
    if (const RectTransform* goal = target.Get()) {
        // If the conversion fails, local stays at zero, the lower-left corner.
        ToLocal(goal->ScreenCenter(), local);
    }
    return local;
}

void CoinFlight::Launch(const Vec3& screenPoint, int amount) {
    if (amount <= 0) {
        return;
    }
    const auto* self = GetComponent<RectTransform>();
    Vec2 from{0.0f};
    // No coin can fly in these cases, so the whole amount is counted now, without pulse or sound.
    if (coins_.empty() || screenPoint.z < 0.0f || !self || !target ||
        !ToLocal(Vec2(screenPoint.x, screenPoint.y), from)) {
        earned_ += amount;
        ShowEarned();
        return;
    }
    // A bot beside the screen sends its coins from the nearest edge.
    const Vec2 size = self->rect().Size();
    from = glm::clamp(from, Vec2(0.0f), size);
    // At least one coin flies even if the setting is 0, and never more than the pool holds; the
    // check above guarantees the pool is not empty. A reward of 10 over 4 coins becomes 4, 2, 2,
    // 2.
    const int count = std::clamp(coinsPerKill, 1, static_cast<int>(coins_.size()));
    for (int i = 0; i < count; ++i) {
        auto free = std::find_if(coins_.begin(), coins_.end(), [](const Coin& c) { return !c.flying; });
        if (free == coins_.end()) {
            free = std::min_element(coins_.begin(), coins_.end(),
                                    [](const Coin& a, const Coin& b) { return a.order < b.order; });
            // Landing first banks the old coin's value, which the new launch would otherwise
            // overwrite.
            Land(*free);
        }
        Coin& coin = *free;
        const float angle = kGoldenAngle * static_cast<float>(nextOrder_);
        const Vec2 out{std::cos(angle), std::sin(angle)};
        coin.from = from;
        // The control point of a quadratic curve lies twice as far out as the curve reaches.
        coin.bend = from + out * (2.0f * scatter);
        // A negative age is the wait: with a stagger of 0.05 the third coin starts at -0.1 and
        // leaves 0.1 seconds later.
        coin.age = -stagger * static_cast<float>(i);
        // The first coin carries what does not divide evenly.
        coin.value = amount / count + (i == 0 ? amount % count : 0);
        coin.order = nextOrder_++;
        coin.flying = true;
        if (coin.rect) {
            coin.rect->SetAnchoredPosition(from);
            coin.rect->SetScale(Vec2(0.6f));
        }
        coin.object->SetActive(true);
    }
}

void CoinFlight::Land(Coin& coin) {
    coin.flying = false;
    coin.object->SetActive(false);
    earned_ += coin.value;
    coin.value = 0;
    ShowEarned();
    // Restarts the pulse even if the one from the previous coin is still running.
    pulseAge_ = 0.0f;
    AudioSystem::Get().PlayOnce(landSound.path(), 0.6f);
}

void CoinFlight::ShowEarned() {
    if (UiText* text = earnedText.Get()) {
        text->text = "+" + std::to_string(earned_);
        if (!text->gameObject().activeSelf()) {
            text->gameObject().SetActive(true);
        }
    }
}

int CoinFlight::Flying() const {
    return static_cast<int>(
        std::count_if(coins_.begin(), coins_.end(), [](const Coin& c) { return c.flying; }));
}

void CoinFlight::Update() {
    const float dt = Time::deltaTime();
    // Taken anew each frame, so coins in the air follow a counter that moves.
    const Vec2 goal = TargetLocal();
    // The floor keeps a flight time of 0 from dividing by zero below.
    const float time = std::max(flightTime, 0.01f);
    for (Coin& coin : coins_) {
        if (!coin.flying) {
            continue;
        }
        coin.age += dt;
        // Checked before the rectangle test, so a coin without a rectangle still lands and pays
        // its share.
        if (coin.age >= time) {
            Land(coin);
            continue;
        }
        if (coin.age < 0.0f || !coin.rect) {
            continue; // waits at the bot for its turn
        }
        const float t = SmoothStep(coin.age / time);
        const float u = 1.0f - t;
        // Quadratic curve: starts at from, ends at goal, and halfway weighs from, bend and goal as
        // 1/4, 1/2, 1/4.
        coin.rect->SetAnchoredPosition(u * u * coin.from + 2.0f * u * t * coin.bend + t * t * goal);
        // Pops up to full size as it leaves, and shrinks a little into the counter.
        const float grow = std::min(1.0f, 0.6f + 4.0f * coin.age);
        // Matches the 0.6 set at launch, reaches full size after 0.1 seconds unless already
        // shrinking, and tends to 0.75 at the counter.
        coin.rect->SetScale(Vec2(grow * (1.0f - 0.25f * t)));
    }
    // A negative pulseAge_ means no pulse is running.
    if (pulseAge_ >= 0.0f) {
        pulseAge_ += dt;
        const float length = std::max(pulseTime, 0.01f);
        float s = 1.0f;
        if (pulseAge_ < length) {
            // Half a sine wave: with a scale of 1.3 over 0.25 seconds it peaks at 1.3 after 0.125
            // seconds.
            s = 1.0f + (pulseScale - 1.0f) * std::sin(kPi * pulseAge_ / length);
        } else {
            // s is still 1 on this last pass, so the element returns to scale 1 before the pulse
            // goes idle.
            pulseAge_ = -1.0f;
        }
        if (RectTransform* swell = pulse.Get()) {
            swell->SetScale(Vec2(s));
        }
    }
}

void CoinFlight::Register(TypeBuilder<CoinFlight>& type) {
    type.Field("target", &CoinFlight::target, "Where the coins land (the cash counter's coin).")
        .Field("pulse", &CoinFlight::pulse, "The element that pulses as each coin lands.")
        .Field("earnedText", &CoinFlight::earnedText, "The label that counts the level's earnings.")
        .Field("landSound", &CoinFlight::landSound, "Heard as each coin lands.")
        .Field("coinsPerKill", &CoinFlight::coinsPerKill, "Coins that fly for each kill; 1 to 8.", {0, 64})
        .Field("flightTime", &CoinFlight::flightTime,
               "Seconds from the bot to the counter for each coin; 0.3 to 1.5.", {0})
        .Field("stagger", &CoinFlight::stagger, "Seconds between one coin's start and the next's; 0 to 0.2.",
               {0})
        .Field("scatter", &CoinFlight::scatter,
               "Canvas units the coins scatter from the bot before they turn for the counter; 0 to 150.", {0})
        .Field("pulseTime", &CoinFlight::pulseTime, "Seconds of the counter's pulse; 0.1 to 0.5.", {0})
        .Field("pulseScale", &CoinFlight::pulseScale,
               "Size of the counter at the top of its pulse, times its own; 1 to 1.6.", {0});
}

} // namespace rs
