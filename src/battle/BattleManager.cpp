/*
 * Tracks the bots and towers of a battle scene and decides when the battle is won or lost.
 * EnemyController's spawn and death events feed the bot lists, and each death leads to a check
 * that may open the finish or, in a death match, show the win screen. RemoveTower is the second
 * way to an end: the tag of the fallen tower's owner decides between victory and defeat. Both ways
 * ask UIManager::EndBattle before showing a result, so the first outcome stands. The manager must
 * wake before the bots, since it learns of them through events it subscribes to in Awake.
 */
#include "battle/BattleManager.h"

#include "battle/BotStrategy.h"
#include "battle/EnemyController.h"
#include "battle/SpawnManager.h"
#include "battle/TowerManager.h"
#include "flow/LooseManager.h"
#include "flow/UIManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiText.h"
#include "team/CharacterAnimationScript.h"
#include "team/TeamManager.h"

#include <algorithm>
#include <random>

namespace rs {

namespace {
// Shows an object, or one named child of it. A null object is skipped silently, so a level may
// leave out a screen or the finish, but a missing child is logged. With a child given, the object
// itself is not switched on, which is why callers show the root first.
void Activate(GameObject* object, const char* child) {
    if (!object) {
        return;
    }
    if (!child) {
        object->SetActive(true);
        return;
    }
    if (Transform* found = object->transform().Find(child)) {
        found->gameObject().SetActive(true);
    } else {
        Log::Error("BattleManager: '" + object->Path() + "' has no child \"" + child + "\"");
    }
}

// Returns null when the bot has no such child or the child carries no UiText. Callers then skip
// the naming, and no nickname is used up.
UiText* NickLabel(GameObject& bot) {
    Transform* label = bot.transform().Find("Nickname/nick");
    return label ? label->gameObject().GetComponent<UiText>() : nullptr;
}
} // namespace

const std::vector<std::string>& BattleManager::DefaultNicks() {
    // Built once and shared. The constructor takes a copy into nicks, so names removed during one
    // battle are all there again for the next manager.
    static const std::vector<std::string> names = {
        "smoke__Plum",     "PigPaddle",       "under-fire",      "RadishRush",
        "KILL_ME!@#",      "Mutton123",       "yellowqwe",       "SaffronK",
        "indiumB",         "ROKET_fight",     "Palladian12",     "CaesarJ$$$",
        "Safflower",       "DragonKnight",    "Salaman123",      "KROT",
        "JOHTSnsd3e2",     "&TVBOIULH",       "INGA!@",          "Parfumer",
        "EasyGOOOOO",      "Alex)))",         "PeterPPPP",       "NONONO",
        "GOGOGO",          "ahahaha",         "Player1384",      "Player1385",
        "Player1386",      "Player1387",      "Player1388",      "Player1389",
        "Player700",       "Player501",       "Player562",       "Player933",
        "Player1394",      "Player2395",      "Player4396",      "Player3456",
        "Player5398",      "Player6384",      "Player7385",      "Player8386",
        "Player9387",      "Player22388",     "Player32891",     "Player32892",
        "Player52893",     "Player62894",     "Player72895",     "Player82896",
        "Player92897",     "Player12898",     "Player22899",     "Player32490",
        "Player38971",     "Legal_spin",      "MikeOnHisBike",   "MarcoDntSayPolo",
        "Bitchimtrying",   "ImOnAConfCall",   "Haulin_Gas",      "TricycleGrad",
        "SlowRida",        "ChoppinBroccoli", "JoshingtonState", "Wine0naRider",
        "Glad2bhere",      "Pedal2daMetal",   "Slow_ride_her",   "Willpedal4tacos",
        "Spoke2fast",      "DonutKillMyVibe", "Donutkillmyride", "SpokeandMirrors",
        "SpokeAndaPncake",
    };
    return names;
}

BattleManager::BattleManager() : nicks(DefaultNicks()) {}
BattleManager::~BattleManager() = default;

void BattleManager::Awake() {
    // Done in Awake rather than Start, so that bots waking after this object are caught. Bots that
    // woke earlier are missed here, and Start warns about them.
    spawnedSub_ =
        EnemyController::SubscribeOnBotSpawned(*this, [this](GameObject& bot) { OnBotSpawned(bot); });
    deathSub_ = EnemyController::SubscribeOnBotDeath(*this, [this](GameObject& bot) { OnBotDeath(bot); });
}

void BattleManager::Start() {
    // The bot events belong to EnemyController, not to this object, so they can outlive the scene.
    // Dropping the subscriptions on unload keeps bots torn down with the scene from being counted
    // as deaths.
    unloadSub_ = SceneManager::sceneUnloaded().Subscribe(*this, [this](int) { Unsubscribe(); });

    World& world = gameObject().world();
    if (GameObject* platform = world.Find("SpawnPlatform")) {
        spawnPlatform = &platform->transform();
        if (auto* mesh = platform->GetComponent<MeshRenderer>()) {
            spawnPlatformBounds = mesh->bounds();
        }
    }

    // Spawn events may already have filled this list, so it is rebuilt from the tag search to
    // avoid duplicates. botListCharacters is deliberately left as it is: it holds only the bots
    // that reported themselves.
    botList.clear();
    for (GameObject* bot : world.FindGameObjectsWithTag("Bot")) {
        if (!bot->activeInHierarchy()) {
            continue;
        }
        botList.emplace_back(bot);
        auto* controller = bot->GetComponent<EnemyController>();
        // A bot that is in the scene but not in botListCharacters woke before Awake subscribed. It
        // stays in botList and in the initial count, but the victory check does not see it.
        if (controller && std::find(botListCharacters.begin(), botListCharacters.end(), controller) ==
                              botListCharacters.end()) {
            Log::Warning("BattleManager: bot '" + bot->Path() +
                         "' woke before the manager (place \"BattleManager\" earlier in the scene); it is "
                         "not registered and does not count for victory");
        }
    }
    // Counts the bots active at this moment. Bots that spawn later join the lists but do not raise
    // this number.
    initialBotCount = static_cast<int>(botList.size());

    towersGo.clear();
    towersTransforms.clear();
    towerList.clear();
    for (GameObject* tower : world.FindGameObjectsWithTag("Tower")) {
        if (!tower->activeInHierarchy()) {
            continue;
        }
        towersGo.emplace_back(tower);
        towersTransforms.emplace_back(&tower->transform());
        // One entry is added to all three lists for each tower, so their indices match here, and
        // the entry is null for a tower without a TowerManager. RemoveTower shrinks only
        // towerList, so the indices must not be relied on afterwards.
        towerList.emplace_back(tower->GetComponent<TowerManager>());
    }
}

void BattleManager::Update() {
    pastTimeForSpawning += Time::deltaTime();
}

// Needed as well as the unload handler, because the object can be destroyed while its scene stays
// loaded. The unload subscription itself is released only here.
void BattleManager::OnDestroy() {
    Unsubscribe();
    if (unloadSub_ != 0) {
        SceneManager::sceneUnloaded().Unsubscribe(unloadSub_);
        unloadSub_ = 0;
    }
}

// An id of 0 means "not subscribed". Resetting the ids lets this run on unload and again on
// destroy, with the second call doing nothing.
void BattleManager::Unsubscribe() {
    if (spawnedSub_ != 0) {
        EnemyController::UnsubscribeOnBotSpawned(spawnedSub_);
        spawnedSub_ = 0;
    }
    if (deathSub_ != 0) {
        EnemyController::UnsubscribeOnBotDeath(deathSub_);
        deathSub_ = 0;
    }
}

// Gives the bot a nickname if wanted, then enters it in both lists. The lists are filled even when
// the bot has no label or the names have run out.
void BattleManager::OnBotSpawned(GameObject& bot) {
    if (shouldHaveNicks) {
        if (UiText* label = NickLabel(bot)) {
            if (nicks.empty()) {
                label->text = kNoNick;
            } else {
                // Mapped by hand, not by std::uniform_int_distribution, whose mapping differs between
                // standard libraries: the same seed names the same bots in every build.
                std::mt19937 generator(Random::NewSeed());
                // Scales a 32-bit draw to the list size: with 4 names left, a draw of 2147483648
                // gives 8589934592, and shifting right by 32 leaves index 2. The draw is below
                // 2^32, so the index stays below the size. The 64-bit cast keeps the product from
                // overflowing where size_t has 32 bits.
                const size_t index =
                    static_cast<size_t>((static_cast<uint64_t>(generator()) * nicks.size()) >> 32);
                label->text = nicks[index];
                // A name that has been given out is removed, so two bots share one only if the
                // list itself holds it twice.
                nicks.erase(nicks.begin() + static_cast<std::ptrdiff_t>(index));
            }
        }
    }
    botList.emplace_back(&bot);
    // The entry is null for a bot without an EnemyController, and AnyMobileBotLeft passes over
    // such entries.
    botListCharacters.emplace_back(bot.GetComponent<EnemyController>());
}

// Static bots do not hold up the victory: the finish can open while they still stand.
bool BattleManager::AnyMobileBotLeft() const {
    return std::any_of(botListCharacters.begin(), botListCharacters.end(),
                       [](const Ref<EnemyController>& c) { return c && !c->isStatic; });
}

void BattleManager::OnBotDeath(GameObject& bot) {
    if (shouldHaveNicks) {
        if (UiText* label = NickLabel(bot)) {
            label->text.clear();
        }
    }
    auto* controller = bot.GetComponent<EnemyController>();
    // Takes out the dead bot along with any references that have become null. This must come
    // before the check below, or the dying bot would still count as standing.
    std::erase_if(botListCharacters, [controller](const Ref<EnemyController>& c) {
        return c == nullptr || c.Get() == controller;
    });
    std::erase_if(botList, [&bot](const Ref<GameObject>& b) { return b == nullptr || b.Get() == &bot; });

    CheckLastMobileBot();
}

// Only active, enabled spawners are asked, so one that is switched off cannot keep the battle
// open, whatever it still holds.
bool BattleManager::WavesLeftToRelease() const {
    for (const SpawnManager* spawner : gameObject().world().FindObjectsOfType<SpawnManager>()) {
        if (spawner->isActiveAndEnabled() && spawner->BotsToRelease() > 0) {
            return true;
        }
    }
    return false;
}

void BattleManager::CheckLastMobileBot() {
    // The last mobile bot is the last only once no spawner has a bot left to release: until then the
    // finish stays shut and death-match shows no win screen between waves.
    if (AnyMobileBotLeft() || WavesLeftToRelease()) {
        return;
    }
    UIManager* ui = UIManager::instance();
    if (ui && ui->BattleEnded()) {
        return; // lost in the same moment, and the defeat came first: a battle ends once
    }
    // Happens with or without deathMatch; a level with no finish object set simply has nothing to
    // show here.
    Activate(finishArea.Get(), nullptr);
    if (deathMatch) {
        // The win of a death match is a win like any other: its sound and its "Level_End".
        if (ui == nullptr || ui->EndBattle(true)) {
            Activate(winScreen.Get(), nullptr);
            Activate(winScreen.Get(), "x1000");
            if (ui != nullptr) {
                ui->PlayWinSound();
            }
        }
    }
}

// Looks the player up by object name on first use and again whenever the stored reference is
// empty. Returns null when the scene has no "Player".
Transform* BattleManager::PlayerTransform() {
    if (!playerTransform) {
        if (GameObject* player = gameObject().world().Find("Player")) {
            playerTransform = &player->transform();
        }
    }
    return playerTransform.Get();
}

// Expects the clip to be set on the source already, as RemoveTower does. The source is fetched
// after the wait, because it may be gone by the time the delay ends.
Routine BattleManager::PlayWinClipAfterDelay() {
    co_await WaitForSeconds{winAudioDelay};
    if (AudioSource* source = audioSource.Get()) {
        source->Play();
    }
}

// Handles a fallen tower. It leaves towerList first, whatever happens next; then the tag on its
// owner prefab picks the result: "Bot" is a win, "Player" a defeat. With any other tag, the list
// removal is all that happens.
void BattleManager::RemoveTower(TowerManager& tower) {
    std::erase_if(towerList,
                  [&tower](const Ref<TowerManager>& t) { return t == nullptr || t.Get() == &tower; });
    GameObject* ownerTemplate = tower.ownerPrefab.Get();
    if (!ownerTemplate) {
        Log::Error("BattleManager: tower '" + tower.gameObject().Path() + "' has no ownerPrefab");
        return;
    }
    UIManager* ui = UIManager::instance();
    const bool bot = ownerTemplate->CompareTag("Bot");
    // The tag test comes first, so a tower with another owner never claims the battle's result.
    // The argument doubles as the outcome: true, a bot's tower, means the player won.
    if ((bot || ownerTemplate->CompareTag("Player")) && ui != nullptr && !ui->EndBattle(bot)) {
        return; // the battle has ended already (the first of victory and defeat wins)
    }
    if (bot) {
        Activate(winScreen.Get(), nullptr);
        if (ui != nullptr) {
            ui->HideJoystic();
        }
        Activate(winScreen.Get(), "x1000");
        // The manager's own clip is used only when both a source and a clip are set, and it plays
        // after winAudioDelay. Otherwise UIManager's win sound plays at once, so the two are never
        // heard together.
        if (AudioSource* source = audioSource.Get(); source != nullptr && !winClip.empty()) {
            source->SetClip(winClip);
            StartRoutine(PlayWinClipAfterDelay());
        } else if (ui != nullptr) {
            ui->PlayWinSound();
        }
        if (Transform* player = PlayerTransform()) {
            for (const auto& component : player->gameObject().components()) {
                // Finds the controller by its registered type name, so this file needs no header
                // for it; IsA is asked rather than comparing exact types. Disabling it stops the
                // player from steering during the dance.
                if (component->Type() && component->Type()->IsA("PlayerController")) {
                    component->SetEnabled(false);
                }
            }
            if (auto* animation = player->gameObject().GetComponentInChildren<CharacterAnimationScript>()) {
                animation->Dance();
            }
        }
        // Only a bot's tower is destroyed. The player's tower is kept, because the defeat branch
        // hands it to LooseManager.
        gameObject().world().Destroy(&tower.gameObject());
    } else if (ownerTemplate->CompareTag("Player")) {
        // Stops game time for the defeat. The clip below is started directly, without the delay
        // routine that the win uses.
        Time::SetTimeScale(0.0f);
        if (AudioSource* source = audioSource.Get()) {
            source->SetClip(defeatClip);
            source->Play();
        }
        Activate(looseScreen.Get(), nullptr);
        // The root comes first, then the two choices by name; a screen that lacks either child
        // logs an error and still shows the rest.
        Activate(looseScreen.Get(), "Restart");
        Activate(looseScreen.Get(), "Continue");
        if (GameObject* manager = looseManager.Get()) {
            if (auto* loose = manager->GetComponent<LooseManager>()) {
                loose->Loose(&tower.gameObject());
            } else {
                Log::Error("BattleManager: looseManager '" + manager->Path() + "' has no LooseManager");
            }
        }
    }
}

// Ties field names to members, with a description for whoever edits a level. Scenes refer to
// fields by the quoted names, so renaming one cuts it off from existing scenes; that is also why
// fields nothing reads are still listed.
void BattleManager::Register(TypeBuilder<BattleManager>& type) {
    type.Field("towerDefence", &BattleManager::towerDefence,
               "Tower-defence mode: every bot's attack decision gets its target filled in by the strategy. "
               "Off in every shipped level.")
        .Field("deathMatch", &BattleManager::deathMatch,
               "Death match: the fall of the last mobile bot shows the win screen at once (no finish to "
               "reach). A wave spawner sets it by itself on its last wave.")
        .Field("enemiesCount", &BattleManager::enemiesCount,
               "Kept for old scenes; nothing reads it. Leave it out.", {0})
        .Field("shouldHaveNicks", &BattleManager::shouldHaveNicks,
               "Bots get a nickname label over their heads when they appear.")
        .Field("finishArea", &BattleManager::finishArea,
               "The finish object (an inactive trigger, usually \"Finish\"); shown once no mobile bot "
               "stands. Leave it out in a wave or death-match level.")
        .Field("intervalBetweenBombsSpawn", &BattleManager::intervalBetweenBombsSpawn,
               "Seconds between bomb drops on the field; 0 drops none (every shipped level).", {0})
        .Field("initialBombsSpawnMultiplier", &BattleManager::initialBombsSpawnMultiplier,
               "Kept for old scenes; nothing reads it.")
        .Field("bombsSpawnMultiplier", &BattleManager::bombsSpawnMultiplier,
               "Kept for old scenes; nothing reads it.")
        .Field("bombsPrefabs", &BattleManager::bombsPrefabs, "Kept for old scenes; nothing reads it.")
        .Field("playerFreeZone", &BattleManager::playerFreeZone, "Kept for old scenes; nothing reads it.")
        .Field("winScreen", &BattleManager::winScreen,
               "The win screen's root (\"Canvas/WinScreen\"); it needs a child \"x1000\".")
        .Field("looseScreen", &BattleManager::looseScreen,
               "The screen shown when the player's own tower falls (\"Canvas/TowerLostScreen\").")
        .Field("looseManager", &BattleManager::looseManager,
               "The object with the LooseManager that remembers a fallen player tower (the battle canvas, "
               "\"Canvas\").")
        .Field("audioSource", &BattleManager::audioSource,
               "The sound source that plays the win and defeat clips.")
        .Field("winClip", &BattleManager::winClip,
               "Heard after the win screen shows, winAudioDelay seconds later.")
        .Field("defeatClip", &BattleManager::defeatClip, "Heard when the player's tower falls.")
        .Field("winAudioDelay", &BattleManager::winAudioDelay,
               "Seconds between the win screen and its clip; 0 to 1 (the levels use 0.5).", {0});
}

} // namespace rs
