#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rs {

class Engine;
class GameObject;

// Plays the game as a person would, through touch input only (rs::Input::PointerDown/Move/Up, one
// pointer event per frame, pixels from the lower-left corner). It looks only at what is on the
// screen: which screen is shown (the active interface screens), the labels (UiText contents), how
// dimmed the price is (CanvasGroup alpha), where the interface controls are (UiSystem::PressPoint)
// and where objects stand on the screen (Camera::main()->WorldToScreenPoint). It never reads the
// save record, health values (only whether a fighter's model is still shown) or the bots' plans.
//
//   merge grid: merges two units of the same look (the unit object's template name) by dragging one
//     onto the other, buys while the price is not dimmed and the wallet label covers it, tidies up
//     once a visit (one drag towards the units packed into the first cells in reading order,
//     weakest first; a drag onto a unit swaps the two), then presses play;
//   battle: holds a floating joystick pressed at the screen centre and drags it into the finish area
//     once it shows (whatever still stands), else toward the nearest recruit on screen (a fighter
//     still showing its pick-up ring), else toward the nearest bot still standing (stopping a few
//     units short so the squad shoots), else forward; a squad that does not move for a while takes a
//     sideways detour;
//   win screen: presses the reward button (then "Next" if the screen stays);
//   defeat screen: presses "Continue" while it is offered (up to kContinuesPerLevel times a level),
//     else "Restart".
//
// Construct it once per run and pass Hook() to HeadlessRunner::Run or WindowRunner::Run. With a
// screenshot folder it asks the renderer for a PNG of every screen it passes; a headless run draws
// nothing, which it logs once. With RS_AUTOPILOT_DEBUG set in the environment it logs what it sees
// in a battle once a second.
class Autopilot {
public:
    struct Options {
        std::string screenshotDir; // "" = no pictures
        // After this many won levels, once the merge grid is back on screen, the engine is asked to
        // quit (0 = play on until the frame loop ends).
        int stopAfterWins = 0;
        // The most levels results and screen visits kept (0 = all): a long run keeps its latest ones, and
        // the counts of levels won and lost stay whole.
        size_t recordLimit = 0;
    };

    // The screens the autopilot tells apart.
    enum class View { None, MergeGrid, Battle, Win, Defeat };

    struct LevelResult {
        std::string level; // scene name, "Level_01"
        bool won = false;
        // Game seconds from the level's first battle screen to this result: defeats the autopilot
        // continued after (or restarted from) stay on the clock until the level is won.
        double seconds = 0.0;
    };

    // A screen the autopilot passed, as it looked once settled.
    struct Visit {
        View view = View::None;
        std::string level; // scene name
        std::string cash;  // the wallet label
        // Win screen only: the labels of the reward button (level earnings, squad bonus "+N").
        std::string levelCash;
        std::string bonus;
    };

    // One analytics line read back from the data folder.
    struct SentEvent {
        std::string name;
        std::optional<int64_t> number;
        std::string state;
    };

    static constexpr int kContinuesPerLevel = 2;

    Autopilot();
    explicit Autopilot(Options options);

    // The frame hook: looks at the screen and feeds this frame's touch.
    void OnFrame(Engine& engine, int64_t frame);
    std::function<void(Engine&, int64_t)> Hook();

    View CurrentView() const { return view_; }
    // The levels seen to end and the screens passed, oldest first (the latest Options::recordLimit of
    // each when a limit is set).
    const std::vector<LevelResult>& Results() const { return results_; }
    const std::vector<Visit>& Visits() const { return visits_; }
    // Purchases and merges that showed on the screen (the price went up; two equal units became one).
    int Purchases() const { return purchases_; }
    int Merges() const { return merges_; }
    // Tidy-up drags of a unit to another cell, and how many of them swapped two units.
    int Moves() const { return moves_; }
    int Swaps() const { return swaps_; }
    int LevelsWon() const { return levelsWon_; }
    int LevelsLost() const { return levelsLost_; }
    int LevelsPlayed() const { return levelsWon_ + levelsLost_; }
    // The wallet as its label last read ("" when no label was seen).
    const std::string& CashShown() const { return cashShown_; }
    const std::vector<std::string>& Screenshots() const { return screenshots_; }
    bool Done() const { return done_; }

    // The events in the analytics file of the current data folder, in order (the autopilot's own
    // reporting; the game's state is not read).
    static std::vector<SentEvent> ReadSentEvents();
    // The sounds the game asked for since this autopilot was made, by clip path: how many played and
    // how many were dropped by the voice limit.
    struct SoundCount {
        int played = 0;
        int dropped = 0;
    };
    std::map<std::string, SoundCount> SoundsPlayed() const;
    // What happened: each level's result and game seconds, levels won and lost, the frames run, the
    // cash shown, the events sent, the sounds played, the pictures written.
    std::string Summary() const;

    static const char* ViewName(View view);

private:
    struct PointerStep {
        enum class Kind { Down, Move, Up } kind = Kind::Down;
        Vec2 at{0.0f};
    };
    struct Unit {
        GameObject* object = nullptr;
        Vec2 screen{0.0f};
    };

    View Look(Engine& engine) const;
    void Enter(Engine& engine, View view);
    void MergeGridStep(Engine& engine);
    void BattleStep(Engine& engine);
    void WinStep(Engine& engine);
    void DefeatStep(Engine& engine);

    void Tap(const Vec2& at);
    void Drag(const Vec2& from, const Vec2& to, int moves);
    void ReleaseJoystick();
    bool RunPointerStep();
    std::optional<Vec2> PressPoint(Engine& engine, const std::string& path) const;
    std::vector<Unit> UnitsOnGrid(Engine& engine) const;
    // One tidy-up drag (see the class comment); false if the grid is in order.
    bool TidyUp(Engine& engine, const std::vector<Unit>& units);
    // The ground direction (x, z) to steer along, or nullopt to stand still.
    std::optional<Vec2> ChooseHeading(Engine& engine);
    void ReadCash(Engine& engine);
    // The screen has settled: note it and take its picture.
    void Settled(Engine& engine, const std::string& what);
    std::string LevelName(const Engine& engine) const;

    Options options_;
    int64_t frames_ = 0; // frames of the run so far (the end frame, once it is over)
    View view_ = View::None;
    int sceneIndex_ = -1;
    uint32_t sceneMarker_ = 0; // instance id of the scene's "Canvas", to notice reloads of one scene
    float inView_ = 0.0f;      // real seconds on the current screen
    float idle_ = 0.0f;        // real seconds until the next decision
    bool shotTaken_ = false;
    bool warnedNoPictures_ = false;
    std::vector<PointerStep> steps_;
    bool pointerHeld_ = false;
    Vec2 pointerAt_{0.0f};

    // Merge grid.
    std::set<std::string> mergeRefused_;       // unit looks whose drop did not merge
    std::map<std::string, int> mergeFailures_; // drops of a look that did not merge
    std::optional<std::pair<std::string, size_t>> pendingMerge_;
    std::optional<std::string> pendingBuyCost_;
    int buyRefusals_ = 0;
    bool triedShortBuy_ = false; // the refused press of a short wallet, once a run
    int playPresses_ = 0;
    bool tidied_ = false;

    // Battle.
    bool joystickHeld_ = false;
    Vec2 joystickCentre_{0.0f};
    Vec2 stuckAnchor_{0.0f};
    float stillFor_ = 0.0f;
    int botsSeen_ = -1;
    int mostBotsSeen_ = 0;
    float engageFor_ = 0.0f; // real seconds since a bot last fell
    float detourLeft_ = 0.0f;
    int detourSide_ = 1;
    std::map<std::string, int> continuesUsed_;
    std::string clockLevel_;      // the level whose clock runs ("" once won)
    double clockStartedAt_ = 0.0; // game time of its first battle screen

    // Win and defeat.
    int presses_ = 0;

    std::vector<LevelResult> results_;
    std::vector<Visit> visits_;
    int levelsWon_ = 0;
    int levelsLost_ = 0;
    int purchases_ = 0;
    int merges_ = 0;
    int moves_ = 0;
    int swaps_ = 0;
    std::string cashShown_;
    std::vector<std::string> screenshots_;
    std::string screenshotPrefix_;
    int screenshotCount_ = 0;
    bool done_ = false;
};

} // namespace rs
