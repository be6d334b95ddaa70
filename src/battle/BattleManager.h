#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Bounds.h"

#include <span>
#include <string>
#include <vector>

namespace rs {

class AudioSource;
class BotStrategy;
class EnemyController;
class GameObject;
class TowerManager;
class Transform;

// The referee of a battle level, on the object named "BattleManager". Registers every bot through
// EnemyController's process-wide OnBotSpawned (and names it when shouldHaveNicks), drops it on
// OnBotDeath, keeps the standing towers and decides the outcome: the last mobile bot's death, once
// no spawner has a wave left to release, opens finishArea (and in death-match mode shows
// winScreen), a fallen bot tower shows the win screen, the player's fallen tower the defeat screen
// (time scale 0).
//
// It subscribes in Awake, so it must come before the scene's pre-placed bots in the scene file
// (objects wake in file order); a bot that wakes earlier is not registered (logged once per bot
// found at Start). Its handlers are dropped on the first scene unload and when it is destroyed.
class BattleManager : public Component {
public:
    bool towerDefence = false;
    bool deathMatch = false;
    int enemiesCount = 0;
    bool shouldHaveNicks = false;
    Ref<GameObject> finishArea;
    float intervalBetweenBombsSpawn = 0.0f;
    float initialBombsSpawnMultiplier = 0.0f;
    float bombsSpawnMultiplier = 0.0f;
    std::vector<Ref<GameObject>> bombsPrefabs;
    std::vector<Ref<GameObject>> towersGo;
    std::vector<Ref<Transform>> towersTransforms;
    float playerFreeZone = 0.0f;

private:
    Ref<Transform> playerTransform;
    Ref<Transform> spawnPlatform;
    Bounds spawnPlatformBounds;
    float pastTimeForSpawning = 0.0f;

public:
    Ref<GameObject> winScreen;
    Ref<GameObject> looseScreen;
    Ref<GameObject> looseManager;
    Ref<AudioSource> audioSource;
    AudioClipRef winClip;
    AudioClipRef defeatClip;
    float winAudioDelay = 0.0f;
    int initialBotCount = 0;

private:
    std::vector<std::string> nicks;
    std::vector<Ref<TowerManager>> towerList;

public:
    std::vector<Ref<GameObject>> botList;
    std::vector<Ref<EnemyController>> botListCharacters;

private:
    std::vector<Ref<GameObject>> bombList;

public:
    // The 77 nicknames of a fresh pool, in order.
    static const std::vector<std::string>& DefaultNicks();
    // Shown by a bot that is spawned after the pool ran out.
    static constexpr const char* kNoNick = "";

    BattleManager();
    ~BattleManager() override;

    // A tower calls this each time its health reaches 0: victory when its owner template is tagged
    // "Bot", defeat when "Player", else it is only dropped from the list.
    void RemoveTower(TowerManager& tower);
    // The object named "Player", looked up on first use and cached; null when there is none.
    Transform* PlayerTransform();

    // Opens the finish area (and in death-match mode shows the win screen) when no mobile bot is left
    // and no spawner has a bot left to release. Run at every bot death and by a spawner that switches
    // death-match on.
    void CheckLastMobileBot();
    // Some active spawner still has bots to release (in its current or a later wave).
    bool WavesLeftToRelease() const;

    std::span<const Ref<TowerManager>> Towers() const { return towerList; }
    std::span<const Ref<GameObject>> Bots() const { return botList; }
    std::span<const Ref<EnemyController>> PlayerBots() const { return botListCharacters; }
    std::span<const Ref<GameObject>> Bombs() const { return bombList; }
    bool SpawnIsAvalable() const { return spawnPlatform != nullptr; }
    const std::vector<std::string>& Nicks() const { return nicks; }
    float PastTimeForSpawning() const { return pastTimeForSpawning; }
    const Bounds& SpawnPlatformBounds() const { return spawnPlatformBounds; }
    bool Subscribed() const { return spawnedSub_ != 0 || deathSub_ != 0; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Register(TypeBuilder<BattleManager>& type);

private:
    void OnBotSpawned(GameObject& bot);
    void OnBotDeath(GameObject& bot);
    bool AnyMobileBotLeft() const;
    void Unsubscribe();
    Routine PlayWinClipAfterDelay();

    SubscriptionId spawnedSub_ = 0;
    SubscriptionId deathSub_ = 0;
    SubscriptionId unloadSub_ = 0;
};

} // namespace rs
