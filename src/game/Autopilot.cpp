#include "game/Autopilot.h"

#include "analytics/AnalyticsClient.h"
#include "platform/audio/AudioLimiter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMesh.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "team/BaseCharacter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

namespace rs {
namespace {

// How long a person looks at a new screen before acting, in real seconds.
constexpr float kSettleMergeGrid = 0.6f;
constexpr float kSettleDefeat = 1.2f;
// The win screen waits for the camera flight (3 s by default) before the picture and the press.
constexpr float kSettleWin = 3.6f;
constexpr float kBattleShotAfter = 1.5f;
// Pause after a merge-grid action so its effect shows before the next look.
constexpr float kAfterGridAction = 0.4f;
constexpr float kAfterPlay = 2.0f;
constexpr float kAfterScreenPress = 1.5f;
constexpr int kPlayPresses = 3;
constexpr int kDragMoves = 14;
constexpr int kMergeTries = 3;
// Joystick drag in pixels of the 720 × 1280 reference screen (well past the ring's edge: full speed).
constexpr float kJoystickDrag = 70.0f;
// Distance (world units) at which the squad stops before a bot to let its guns work; it shrinks the
// longer no bot falls, so a bot out of sight behind cover is walked up to in the end.
constexpr float kStandOff = 9.0f;
constexpr float kStandOffMin = 1.5f;
constexpr float kStandOffShrinkPerSecond = 0.8f;
// A squad that moved less than this for kStuckAfter seconds while steered takes a detour.
constexpr float kStuckDistance = 0.8f;
constexpr float kStuckAfter = 1.2f;
constexpr float kDetourSeconds = 1.0f;
// How far off the walkable field the squad's middle or a target may be for a way between them.
constexpr float kFieldReach = 3.0f;
// A recruit is worth a small detour compared with the nearest bot.
constexpr float kRecruitPreference = 10.0f;

std::optional<int64_t> NumberIn(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (!digits.empty()) {
            break;
        }
    }
    if (digits.empty() || digits.size() > 15) {
        return std::nullopt;
    }
    return std::stoll(digits);
}

GameObject* ActiveObject(Engine& engine, const std::string& path) {
    GameObject* object = engine.world().Find(path);
    return object != nullptr && object->activeInHierarchy() && !object->IsDestroying() ? object : nullptr;
}

std::string LabelText(Engine& engine, const std::string& path) {
    GameObject* object = ActiveObject(engine, path);
    const UiText* text = object != nullptr ? object->GetComponent<UiText>() : nullptr;
    return text != nullptr ? text->text : std::string();
}

GameObject* DirectChild(const GameObject& object, const std::string& name) {
    for (const Transform* child : object.transform().children()) {
        if (child->gameObject().name == name) {
            return &child->gameObject();
        }
    }
    return nullptr;
}

// Shown on the screen: in front of the camera and inside the picture.
bool OnScreen(const Vec3& screenPoint) {
    return screenPoint.z > 0.0f && screenPoint.x > 0.0f && screenPoint.y > 0.0f &&
           screenPoint.x < static_cast<float>(Screen::width()) &&
           screenPoint.y < static_cast<float>(Screen::height());
}

// A recruit still waiting to be picked up: it shows its pick-up ring.
bool IsRecruit(const GameObject& fighter) {
    const GameObject* ring = DirectChild(fighter, "PickableCol");
    return ring != nullptr && ring->activeInHierarchy() && !ring->IsDestroying();
}

// A tower's keeper: of the squad's side, but it stands by its tower and never follows the squad.
bool IsKeeper(const GameObject& fighter) {
    const BaseCharacter* character = fighter.GetComponent<BaseCharacter>();
    return character != nullptr && character->Tower() != nullptr;
}

// A fighter still standing: its model is shown.
bool LooksAlive(const GameObject& fighter) {
    const GameObject* model = DirectChild(fighter, "Animator");
    return fighter.activeInHierarchy() && !fighter.IsDestroying() &&
           (model == nullptr || model->activeSelf());
}

Vec2 Ground(const Vec3& p) {
    return Vec2{p.x, p.z};
}

} // namespace

Autopilot::Autopilot() : Autopilot(Options{}) {}

Autopilot::Autopilot(Options options) : options_(std::move(options)) {
    // The counts are the run's: what played before the autopilot took over is not its doing.
    AudioLimiter::Get().ResetCounts();
}

std::map<std::string, Autopilot::SoundCount> Autopilot::SoundsPlayed() const {
    std::map<std::string, SoundCount> sounds;
    for (const auto& [path, count] : AudioLimiter::Get().Counts()) {
        sounds[path] = {count.played, count.dropped};
    }
    return sounds;
}

std::function<void(Engine&, int64_t)> Autopilot::Hook() {
    return [this](Engine& engine, int64_t frame) { OnFrame(engine, frame); };
}

const char* Autopilot::ViewName(View view) {
    switch (view) {
    case View::MergeGrid:
        return "merge grid";
    case View::Battle:
        return "battle";
    case View::Win:
        return "win screen";
    case View::Defeat:
        return "defeat screen";
    case View::None:
        break;
    }
    return "nothing";
}

namespace {

// Keeps the latest `limit` entries (0: all). Half the room is let go at a time, so the vector's storage
// stays as it is and dropping costs one move per entry added.
template <typename T> void KeepLatest(std::vector<T>& record, size_t limit) {
    if (limit > 0 && record.size() > limit) {
        record.erase(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(record.size() - limit / 2));
    }
}

} // namespace

std::string Autopilot::LevelName(const Engine& engine) const {
    const int index = engine.ActiveSceneIndex();
    if (index < 0 || index >= static_cast<int>(engine.Scenes().size())) {
        return "scene " + std::to_string(index);
    }
    return engine.Scenes()[static_cast<size_t>(index)].name;
}

void Autopilot::OnFrame(Engine& engine, int64_t frame) {
    const float dt = frame == 0 ? 0.0f : engine.time().unscaledDeltaTime;
    frames_ = frame + 1;
    if (done_) {
        return;
    }
    GameObject* canvas = ActiveObject(engine, "Canvas");
    const uint32_t marker = canvas != nullptr ? canvas->GetInstanceID() : 0;
    if (engine.ActiveSceneIndex() != sceneIndex_ || marker != sceneMarker_) {
        // A new scene (or the same level loaded again): whatever was planned is void.
        sceneIndex_ = engine.ActiveSceneIndex();
        sceneMarker_ = marker;
        steps_.clear();
        joystickHeld_ = false;
        if (pointerHeld_) {
            steps_.push_back({PointerStep::Kind::Up, pointerAt_});
        }
        view_ = View::None;
        pendingMerge_.reset();
        pendingBuyCost_.reset();
        buyRefusals_ = 0;
        playPresses_ = 0;
        tidied_ = false;
    }
    const View seen = Look(engine);
    if (seen != view_) {
        Enter(engine, seen);
    }
    inView_ += dt;
    idle_ = std::max(0.0f, idle_ - dt);
    if (RunPointerStep()) {
        return;
    }
    switch (view_) {
    case View::MergeGrid:
        MergeGridStep(engine);
        break;
    case View::Battle:
        BattleStep(engine);
        break;
    case View::Win:
        WinStep(engine);
        break;
    case View::Defeat:
        DefeatStep(engine);
        break;
    case View::None:
        break;
    }
}

Autopilot::View Autopilot::Look(Engine& engine) const {
    if (ActiveObject(engine, "Canvas/WinScreen") != nullptr) {
        return View::Win;
    }
    if (ActiveObject(engine, "Canvas/LooseScreen") != nullptr ||
        ActiveObject(engine, "Canvas/TowerLostScreen") != nullptr) {
        return View::Defeat;
    }
    if (ActiveObject(engine, "PlayerTeam") != nullptr) {
        return View::Battle;
    }
    if (ActiveObject(engine, "Canvas/PlayButton") != nullptr ||
        ActiveObject(engine, "Canvas/BuyButton") != nullptr) {
        return View::MergeGrid;
    }
    return View::None;
}

void Autopilot::Enter(Engine& engine, View view) {
    const View previous = view_;
    view_ = view;
    inView_ = 0.0f;
    idle_ = 0.0f;
    shotTaken_ = false;
    presses_ = 0;
    if (joystickHeld_) {
        ReleaseJoystick();
    }
    stillFor_ = 0.0f;
    detourLeft_ = 0.0f;
    botsSeen_ = -1;
    mostBotsSeen_ = 0;
    engageFor_ = 0.0f;
    const std::string level = LevelName(engine);
    if (view == View::Battle && clockLevel_ != level) {
        clockLevel_ = level;
        clockStartedAt_ = Time::time();
    }
    const double seconds = clockLevel_ == level ? Time::time() - clockStartedAt_ : 0.0;
    if (view == View::Win) {
        results_.push_back({level, true, seconds});
        ++levelsWon_;
        continuesUsed_.erase(level);
        clockLevel_.clear();
    } else if (view == View::Defeat) {
        results_.push_back({level, false, seconds});
        ++levelsLost_;
    }
    KeepLatest(results_, options_.recordLimit);
    if (view != View::None) {
        Log::Info(std::string("autopilot: ") + ViewName(view) + " (" + level + ")");
    }
    if (view == View::MergeGrid && previous == View::None && options_.stopAfterWins > 0 &&
        LevelsWon() >= options_.stopAfterWins) {
        Log::Info("autopilot: " + std::to_string(LevelsWon()) + " levels won, stopping");
    }
}

// --- pointer ---------------------------------------------------------------------------------

void Autopilot::Tap(const Vec2& at) {
    steps_.push_back({PointerStep::Kind::Down, at});
    steps_.push_back({PointerStep::Kind::Up, at});
}

void Autopilot::Drag(const Vec2& from, const Vec2& to, int moves) {
    steps_.push_back({PointerStep::Kind::Down, from});
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        steps_.push_back({PointerStep::Kind::Move, from + (to - from) * t});
    }
    // Rest on the target for a moment, as a finger does, before lifting.
    steps_.push_back({PointerStep::Kind::Move, to + Vec2{0.5f, 0.0f}});
    steps_.push_back({PointerStep::Kind::Up, to});
}

void Autopilot::ReleaseJoystick() {
    steps_.push_back({PointerStep::Kind::Up, pointerAt_});
    joystickHeld_ = false;
}

bool Autopilot::RunPointerStep() {
    if (steps_.empty()) {
        return false;
    }
    const PointerStep step = steps_.front();
    steps_.erase(steps_.begin());
    switch (step.kind) {
    case PointerStep::Kind::Down:
        if (pointerHeld_) {
            Input::PointerUp(pointerAt_);
            // The release takes this frame; the press goes in the next.
            steps_.insert(steps_.begin(), step);
            pointerHeld_ = false;
            return true;
        }
        Input::PointerDown(step.at);
        pointerHeld_ = true;
        break;
    case PointerStep::Kind::Move:
        if (pointerHeld_) {
            Input::PointerMove(step.at);
        }
        break;
    case PointerStep::Kind::Up:
        if (pointerHeld_) {
            Input::PointerUp(step.at);
            pointerHeld_ = false;
        }
        break;
    }
    pointerAt_ = step.at;
    return true;
}

std::optional<Vec2> Autopilot::PressPoint(Engine& engine, const std::string& path) const {
    if (ActiveObject(engine, path) == nullptr) {
        return std::nullopt;
    }
    const UiSystem* ui = engine.GetSystem<UiSystem>();
    return ui != nullptr ? ui->PressPoint(path) : std::nullopt;
}

// --- what the screen shows -------------------------------------------------------------------

void Autopilot::ReadCash(Engine& engine) {
    for (const char* path : {"Canvas/Wallet/Amount", "Canvas/CoinBase/CashText"}) {
        const std::string text = LabelText(engine, path);
        if (!text.empty()) {
            cashShown_ = text;
            return;
        }
    }
}

std::vector<Autopilot::Unit> Autopilot::UnitsOnGrid(Engine& engine) const {
    std::vector<Unit> units;
    const Camera* camera = Camera::main();
    GameObject* holder = ActiveObject(engine, "Units");
    if (camera == nullptr || holder == nullptr) {
        return units;
    }
    for (const Transform* child : holder->transform().children()) {
        GameObject& unit = child->gameObject();
        if (!unit.activeInHierarchy() || unit.IsDestroying()) {
            continue;
        }
        const Vec3 p = camera->WorldToScreenPoint(child->position());
        if (OnScreen(p)) {
            units.push_back({&unit, Vec2{p.x, p.y}});
        }
    }
    return units;
}

bool Autopilot::TidyUp(Engine& engine, const std::vector<Unit>& units) {
    const Camera* camera = Camera::main();
    GameObject* grid = ActiveObject(engine, "Grid");
    if (camera == nullptr || grid == nullptr || units.empty()) {
        return false;
    }
    // The cells on screen in reading order (their names are their numbers), and the unit on each
    // (the unit stands on the cell nearest to it on the screen).
    struct CellOnScreen {
        int64_t number = 0;
        Vec2 at{0.0f};
        const Unit* unit = nullptr;
    };
    std::vector<CellOnScreen> cells;
    for (const Transform* child : grid->transform().children()) {
        const auto number = NumberIn(child->gameObject().name);
        const Vec3 p = camera->WorldToScreenPoint(child->position());
        if (number && child->gameObject().activeInHierarchy() && OnScreen(p)) {
            cells.push_back({*number, Vec2{p.x, p.y}, nullptr});
        }
    }
    if (cells.empty()) {
        return false;
    }
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    for (const Unit& unit : units) {
        const auto nearest = std::min_element(cells.begin(), cells.end(), [&](const auto& a, const auto& b) {
            return glm::distance(a.at, unit.screen) < glm::distance(b.at, unit.screen);
        });
        nearest->unit = &unit;
    }
    auto level = [](const Unit* unit) { return unit ? NumberIn(unit->object->name).value_or(0) : 0; };
    // The order wanted: the units packed into the first cells, weakest first (new units, which come
    // in at level 1, then go next to their equals). The first cell that differs gets the unit meant
    // for it, from a later cell.
    std::vector<int64_t> wanted;
    for (const CellOnScreen& cell : cells) {
        if (cell.unit != nullptr) {
            wanted.push_back(level(cell.unit));
        }
    }
    std::sort(wanted.begin(), wanted.end());
    for (size_t i = 0; i < wanted.size(); ++i) {
        const Unit* here = cells[i].unit;
        if (here != nullptr && level(here) == wanted[i]) {
            continue;
        }
        const Unit* meant = nullptr;
        for (size_t j = i + 1; j < cells.size() && meant == nullptr; ++j) {
            if (cells[j].unit != nullptr && level(cells[j].unit) == wanted[i]) {
                meant = cells[j].unit;
            }
        }
        if (meant == nullptr) {
            return false;
        }
        Log::Info("autopilot: moving " + meant->object->name + " to cell " + std::to_string(cells[i].number) +
                  (here != nullptr ? " (swapping it with " + here->object->name + ")" : ""));
        Drag(meant->screen, cells[i].at, kDragMoves);
        ++moves_;
        swaps_ += here != nullptr ? 1 : 0;
        return true;
    }
    return false;
}

void Autopilot::Settled(Engine& engine, const std::string& what) {
    shotTaken_ = true;
    ReadCash(engine);
    Visit visit{view_, LevelName(engine), cashShown_, {}, {}};
    if (view_ == View::Win) {
        visit.levelCash = LabelText(engine, "Canvas/WinScreen/Reward/LevelCash");
        visit.bonus = LabelText(engine, "Canvas/WinScreen/Reward/Bonus");
    }
    visits_.push_back(std::move(visit));
    KeepLatest(visits_, options_.recordLimit);
    if (options_.screenshotDir.empty()) {
        return;
    }
    auto* render = engine.GetSystem<RenderSystem>();
    if (render == nullptr || !render->IsRendering()) {
        if (!warnedNoPictures_) {
            Log::Warning("autopilot: this run draws nothing (headless), so no screenshots are written to " +
                         options_.screenshotDir);
            warnedNoPictures_ = true;
        }
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(options_.screenshotDir, ec);
    std::ostringstream name;
    name << std::setw(2) << std::setfill('0') << ++screenshotCount_ << '_' << what << '_' << LevelName(engine)
         << ".png";
    const std::string path = (std::filesystem::path(options_.screenshotDir) / name.str()).string();
    render->RequestScreenshot(path);
    screenshots_.push_back(path);
    Log::Info("autopilot: screenshot " + path);
}

// --- merge grid ------------------------------------------------------------------------------

void Autopilot::MergeGridStep(Engine& engine) {
    ReadCash(engine);
    if (inView_ < kSettleMergeGrid) {
        return;
    }
    if (!shotTaken_) {
        Settled(engine, "merge");
    }
    if (options_.stopAfterWins > 0 && LevelsWon() >= options_.stopAfterWins) {
        done_ = true;
        engine.Quit();
        return;
    }
    if (idle_ > 0.0f) {
        return;
    }
    const std::vector<Unit> units = UnitsOnGrid(engine);
    std::map<std::string, std::vector<const Unit*>> byLook;
    for (const Unit& unit : units) {
        byLook[unit.object->name].push_back(&unit);
    }
    // Judge the last action by what changed on the screen.
    if (pendingMerge_) {
        const auto it = byLook.find(pendingMerge_->first);
        const size_t now = it == byLook.end() ? 0 : it->second.size();
        if (now >= pendingMerge_->second) {
            // A drag the system took away (the window lost focus) drops nothing: try again, but
            // leave a look that keeps refusing.
            const bool giveUp = ++mergeFailures_[pendingMerge_->first] >= kMergeTries;
            Log::Info("autopilot: two " + pendingMerge_->first + " did not merge; " +
                      (giveUp ? "leaving them" : "trying again"));
            if (giveUp) {
                mergeRefused_.insert(pendingMerge_->first);
            }
        } else {
            ++merges_;
        }
        pendingMerge_.reset();
    }
    const std::string cost = LabelText(engine, "Canvas/BuyButton/CoinAndCost/Cost");
    if (pendingBuyCost_) {
        if (cost == *pendingBuyCost_ && ActiveObject(engine, "Canvas/BuyButton") != nullptr) {
            ++buyRefusals_;
            Log::Info("autopilot: the buy button did not take the press");
        } else {
            ++purchases_;
        }
        pendingBuyCost_.reset();
    }

    // Merge two equal units (lowest look first).
    for (const auto& [look, group] : byLook) {
        if (group.size() >= 2 && !mergeRefused_.contains(look)) {
            Log::Info("autopilot: merging two " + look);
            Drag(group[1]->screen, group[0]->screen, kDragMoves);
            pendingMerge_ = std::make_pair(look, group.size());
            idle_ = kAfterGridAction;
            return;
        }
    }

    // Buy when the price is not dimmed and the wallet shows enough.
    if (buyRefusals_ < 2) {
        const auto buy = PressPoint(engine, "Canvas/BuyButton");
        GameObject* group = ActiveObject(engine, "Canvas/BuyButton/CoinAndCost");
        const CanvasGroup* dim = group != nullptr ? group->GetComponent<CanvasGroup>() : nullptr;
        const float alpha = dim != nullptr ? dim->alpha : 1.0f;
        const auto cash = NumberIn(cashShown_);
        const auto price = NumberIn(cost);
        const bool affordable = alpha >= 0.99f && (!cash || !price || *cash >= *price);
        if (buy && affordable) {
            Log::Info("autopilot: buying a unit for " + cost + " (wallet " + cashShown_ + ")");
            Tap(*buy);
            pendingBuyCost_ = cost;
            idle_ = kAfterGridAction;
            return;
        }
        if (buy && !triedShortBuy_) {
            // Once a run, as a new player does: press the dimmed button and hear it refuse.
            triedShortBuy_ = true;
            Log::Info("autopilot: pressing buy for " + cost + " with " + cashShown_ + " (refused)");
            Tap(*buy);
            idle_ = kAfterGridAction;
            return;
        }
    }

    // Once a visit, before playing, tidy the grid as a player does: weakest first, equals together.
    if (!tidied_) {
        tidied_ = true;
        if (TidyUp(engine, units)) {
            idle_ = kAfterGridAction;
            return;
        }
    }

    if (playPresses_ < kPlayPresses) {
        if (const auto play = PressPoint(engine, "Canvas/PlayButton")) {
            if (playPresses_ > 0) {
                Log::Warning("autopilot: still on the merge grid after pressing play; pressing again");
            }
            Tap(*play);
            ++playPresses_;
            idle_ = kAfterPlay;
        }
    } else if (playPresses_ == kPlayPresses) {
        Log::Error("autopilot: the play button does not start a level (" + std::to_string(kPlayPresses) +
                   " presses); nothing more to do on the merge grid");
        ++playPresses_;
    }
}

// --- battle ----------------------------------------------------------------------------------

std::optional<Vec2> Autopilot::ChooseHeading(Engine& engine) {
    const Camera* camera = Camera::main();
    GameObject* squad = ActiveObject(engine, "PlayerTeam");
    if (camera == nullptr || squad == nullptr) {
        return std::nullopt;
    }
    World& world = engine.world();
    // Where the squad stands: the middle of its members on screen, else the squad object. A keeper
    // is no member: counting one by its tower would drag the squad's middle back towards it.
    const int teamLayer = engine.project().LayerIndex("Team");
    Vec3 sum{0.0f};
    int count = 0;
    for (GameObject* member : world.FindGameObjectsWithTag("Player")) {
        if (member->layer() == teamLayer && LooksAlive(*member) && !IsRecruit(*member) &&
            !IsKeeper(*member) && OnScreen(camera->WorldToScreenPoint(member->transform().position()))) {
            sum += member->transform().position();
            ++count;
        }
    }
    const Vec3 at = count > 0 ? sum / static_cast<float>(count) : squad->transform().position();
    const Vec2 here = Ground(at);

    std::optional<Vec2> target;
    float targetDistance = 0.0f;
    bool isBot = false;
    // An open finish wins the level: run into it, as a player would, whatever still stands (static
    // bots and tower owners do not keep it shut).
    GameObject* finish = ActiveObject(engine, "Finish");
    if (finish != nullptr) {
        target = Ground(finish->transform().position());
    }
    // Bots still standing: on screen, or off it where their arrow at the screen border points.
    int botsStanding = 0;
    for (GameObject* bot : world.FindGameObjectsWithTag("Bot")) {
        if (finish != nullptr) {
            break;
        }
        if (!LooksAlive(*bot)) {
            continue;
        }
        ++botsStanding;
        const Vec2 p = Ground(bot->transform().position());
        const float d = glm::length(p - here);
        if (!target || d < targetDistance) {
            target = p;
            targetDistance = d;
            isBot = true;
        }
    }
    // Recruits on screen (the fighters still waiting to be picked up).
    for (GameObject* root : world.Roots()) {
        if (finish != nullptr) {
            break;
        }
        if (!root->activeInHierarchy() || !IsRecruit(*root) ||
            !OnScreen(camera->WorldToScreenPoint(root->transform().position()))) {
            continue;
        }
        const Vec2 p = Ground(root->transform().position());
        const float d = glm::length(p - here);
        if (!target || (isBot && d < targetDistance + kRecruitPreference) || (!isBot && d < targetDistance)) {
            target = p;
            targetDistance = d;
            isBot = false;
        }
    }
    // A bot fell, or more came than ever stood: walk up to the next one from the full distance
    // again. One that comes back (a tower owner respawning) does not count, or the squad would stand
    // off a sentry for ever.
    if (botsSeen_ < 0 || botsStanding < botsSeen_ || botsStanding > mostBotsSeen_) {
        engageFor_ = 0.0f;
    }
    botsSeen_ = botsSeen_ < 0 ? botsStanding : std::min(botsSeen_, botsStanding); // the fewest so far
    mostBotsSeen_ = std::max(mostBotsSeen_, botsStanding);
    bool holdStill = false;
    Vec2 heading{0.0f, 1.0f}; // nothing in sight: forward, the way the level runs
    if (target) {
        const Vec2 to = *target - here;
        const float standOff = std::max(kStandOffMin, kStandOff - engageFor_ * kStandOffShrinkPerSecond);
        if (isBot && glm::length(to) < standOff) {
            holdStill = true;
        } else if (glm::length(to) > 0.3f) {
            heading = glm::normalize(to);
            // Fences, walls and crates hold the squad: it goes round them, as a player steers round
            // what stands in the way, along the shortest way over the walkable field.
            const std::optional<Vec3> corner =
                NavMesh::NextCorner(at, Vec3{target->x, at.y, target->y}, kFieldReach);
            if (corner && glm::length(Ground(*corner) - here) > 0.3f) {
                heading = glm::normalize(Ground(*corner) - here);
            }
        } else {
            holdStill = true;
        }
    }
    if (isBot) {
        engageFor_ += Time::unscaledDeltaTime();
    }

    // Stuck: steered but not moving.
    if (holdStill || !joystickHeld_) {
        stillFor_ = 0.0f;
        stuckAnchor_ = here;
    } else if (glm::length(here - stuckAnchor_) > kStuckDistance) {
        stuckAnchor_ = here;
        stillFor_ = 0.0f;
    } else {
        stillFor_ += Time::unscaledDeltaTime();
        if (stillFor_ > kStuckAfter && detourLeft_ <= 0.0f) {
            detourLeft_ = kDetourSeconds;
            detourSide_ = -detourSide_;
            stillFor_ = 0.0f;
        }
    }
    if (std::getenv("RS_AUTOPILOT_DEBUG") != nullptr && Time::frameCount() % 60 == 0) {
        Log::Info(
            "autopilot debug: at " + std::to_string(here.x) + "," + std::to_string(here.y) + " members " +
            std::to_string(count) + " bots " + std::to_string(botsStanding) + " target " +
            (target ? std::to_string(target->x) + "," + std::to_string(target->y) : std::string("none")) +
            (isBot ? " bot" : "") + (holdStill ? " hold" : "") + " held " + std::to_string(joystickHeld_));
    }
    if (detourLeft_ > 0.0f) {
        detourLeft_ -= Time::unscaledDeltaTime();
        const Vec2 side{heading.y * static_cast<float>(detourSide_),
                        -heading.x * static_cast<float>(detourSide_)};
        return glm::normalize(side * 0.9f + heading * 0.3f);
    }
    if (holdStill) {
        return std::nullopt;
    }
    return heading;
}

void Autopilot::BattleStep(Engine& engine) {
    ReadCash(engine);
    // The window lost focus (the battle paused itself): go on from the panel, as a player does.
    if (ActiveObject(engine, "Canvas/PausePanel") != nullptr) {
        if (steps_.empty() && Input::TakesPresses()) {
            if (const auto resume = PressPoint(engine, "Canvas/PausePanel/Panel/Resume")) {
                Log::Info("autopilot: the battle was paused; resuming");
                joystickHeld_ = false;
                Tap(*resume);
            }
        }
        RunPointerStep();
        return;
    }
    if (!shotTaken_ && inView_ >= kBattleShotAfter) {
        Settled(engine, "battle");
    }
    const std::optional<Vec2> heading = ChooseHeading(engine);
    if (!heading) {
        if (joystickHeld_) {
            ReleaseJoystick();
            RunPointerStep();
        }
        return;
    }
    const float scale = static_cast<float>(Screen::height()) / 1280.0f;
    if (!joystickHeld_) {
        joystickCentre_ =
            Vec2{static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f};
        steps_.push_back({PointerStep::Kind::Down, joystickCentre_});
        joystickHeld_ = true;
        RunPointerStep();
        return;
    }
    // Screen up is world +z and screen right world +x, whatever the camera does.
    const Vec2 knob = joystickCentre_ + *heading * (kJoystickDrag * scale);
    if (glm::length(knob - pointerAt_) > 0.5f) {
        steps_.push_back({PointerStep::Kind::Move, knob});
        RunPointerStep();
    }
}

// --- win and defeat --------------------------------------------------------------------------

void Autopilot::WinStep(Engine& engine) {
    ReadCash(engine);
    if (inView_ < kSettleWin) {
        return;
    }
    if (!shotTaken_) {
        Settled(engine, "win");
        return; // the picture is drawn this frame, the press comes after it
    }
    if (idle_ > 0.0f || presses_ >= 4) {
        return;
    }
    // The reward first (it pays the squad bonus); "Next" if the screen is still there after it. The
    // reward is pressed once only: a second press would pay the bonus again.
    std::optional<Vec2> at;
    if (presses_ == 0) {
        at = PressPoint(engine, "Canvas/WinScreen/Reward");
    }
    if (!at) {
        at = PressPoint(engine, "Canvas/WinScreen/Next");
    }
    if (at) {
        Tap(*at);
    }
    ++presses_;
    idle_ = kAfterScreenPress;
}

void Autopilot::DefeatStep(Engine& engine) {
    if (inView_ < kSettleDefeat) {
        return;
    }
    if (!shotTaken_) {
        Settled(engine, "defeat");
        return;
    }
    if (idle_ > 0.0f) {
        return;
    }
    const std::string level = LevelName(engine);
    int& used = continuesUsed_[level];
    std::optional<Vec2> at;
    if (used < kContinuesPerLevel) {
        at = PressPoint(engine, "Canvas/LooseScreen/Continue");
        if (!at) {
            at = PressPoint(engine, "Canvas/TowerLostScreen/Continue");
        }
        if (at) {
            ++used;
            Log::Info("autopilot: continue (" + std::to_string(used) + " of " +
                      std::to_string(kContinuesPerLevel) + ")");
        }
    }
    if (!at) {
        at = PressPoint(engine, "Canvas/LooseScreen/Restart");
        if (!at) {
            at = PressPoint(engine, "Canvas/TowerLostScreen/Restart");
        }
        if (at) {
            used = 0;
            Log::Info("autopilot: restart");
        }
    }
    if (at) {
        Tap(*at);
    }
    idle_ = kAfterScreenPress;
}

// --- reporting -------------------------------------------------------------------------------

std::vector<Autopilot::SentEvent> Autopilot::ReadSentEvents() {
    std::vector<SentEvent> events;
    for (const nlohmann::json& entry : AnalyticsClient::ReadLines()) {
        if (!entry.is_object() || !entry.contains("event") || !entry["event"].is_string()) {
            continue;
        }
        SentEvent event;
        event.name = entry["event"].get<std::string>();
        if (entry.contains("params") && entry["params"].is_array()) {
            for (const auto& param : entry["params"]) {
                if (!param.is_object() || !param.contains("name") || !param.contains("value")) {
                    continue;
                }
                const auto& value = param["value"];
                if (param["name"] == "Number" && value.is_number_integer()) {
                    event.number = value.get<int64_t>();
                } else if (param["name"] == "State" && value.is_string()) {
                    event.state = value.get<std::string>();
                }
            }
        }
        events.push_back(std::move(event));
    }
    return events;
}

std::string Autopilot::Summary() const {
    std::ostringstream out;
    std::string won;
    std::string lost;
    for (const LevelResult& r : results_) {
        std::string& list = r.won ? won : lost;
        list += (list.empty() ? "" : ", ") + r.level;
    }
    // A limited record names only its latest levels.
    const std::string latest = results_.size() < static_cast<size_t>(LevelsPlayed()) ? "latest " : "";
    out << "autopilot: " << LevelsWon() << " level(s) won" << (won.empty() ? "" : " (" + latest + won + ")")
        << ", " << LevelsLost() << " lost" << (lost.empty() ? "" : " (" + latest + lost + ")") << '\n';
    for (const LevelResult& r : results_) {
        out << "  " << r.level << (r.won ? " won after " : " lost after ") << std::fixed
            << std::setprecision(1) << r.seconds << " s of game time\n";
    }
    out.unsetf(std::ios::floatfield);
    out << "autopilot: " << frames_ << " frame(s) run\n";
    out << "autopilot: " << purchases_ << " unit(s) bought, " << merges_ << " merge(s), " << moves_
        << " tidy-up move(s) (" << swaps_ << " swap(s))\n";
    out << "autopilot: cash shown on screen: " << (cashShown_.empty() ? "none seen" : cashShown_) << '\n';
    const auto events = ReadSentEvents();
    out << "autopilot: " << events.size() << " analytics event(s) in " << AnalyticsClient::FilePath() << '\n';
    for (const SentEvent& e : events) {
        out << "  " << e.name;
        if (e.number) {
            out << " Number=" << *e.number;
        }
        if (!e.state.empty()) {
            out << " State=" << e.state;
        }
        out << '\n';
    }
    const auto sounds = SoundsPlayed();
    int played = 0;
    int dropped = 0;
    for (const auto& [path, count] : sounds) {
        played += count.played;
        dropped += count.dropped;
    }
    out << "autopilot: " << played << " sound(s) played, " << dropped << " dropped by the voice limit, of "
        << sounds.size() << " clip(s)\n";
    for (const auto& [path, count] : sounds) {
        out << "  " << path << ' ' << count.played;
        if (count.dropped > 0) {
            out << " (" << count.dropped << " dropped)";
        }
        out << '\n';
    }
    if (options_.screenshotDir.empty()) {
        out << "autopilot: no screenshots asked for\n";
    } else if (screenshots_.empty()) {
        out << "autopilot: no screenshots written (a headless run draws nothing)\n";
    } else {
        out << "autopilot: " << screenshots_.size() << " screenshot(s) in " << options_.screenshotDir << '\n';
        for (const std::string& path : screenshots_) {
            out << "  " << path << '\n';
        }
    }
    return out.str();
}

} // namespace rs
