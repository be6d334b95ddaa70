/*
 * Counts down the entries of waves and creates one bot per release. Update accumulates frame time
 * and calls Tick once it passes spawnInterval; Tick works on the wave at currentWawe, whose entry
 * holds the bots still to come, so BotsToRelease can sum what is left at any moment. Start must
 * have found the battle manager, or Tick returns without releasing.
 */
#include "battle/SpawnManager.h"

#include "battle/BattleManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

#include <algorithm>

namespace rs {

void SpawnManager::Start() {
    bm = gameObject().world().FindObjectOfType<BattleManager>();
    if (!bm) {
        Log::Error("SpawnManager on '" + gameObject().Path() + "': no BattleManager in the scene; no waves");
    }
    if (waves.empty()) {
        Log::Error("SpawnManager on '" + gameObject().Path() + "': field \"waves\" is empty; no waves");
    }
}

void SpawnManager::Update() {
    // With an interval of 1.3, a time of 1.35 ticks and carries 0.05 over. After a long frame at
    // most one interval is kept, so missed releases do not pile up.
    if (currSpawnTime > spawnInterval) {
        Tick();
        // The time past the interval counts towards the next release: the same pace at any frame rate.
        currSpawnTime = std::clamp(currSpawnTime - spawnInterval, 0.0f, spawnInterval);
    } else {
        currSpawnTime += Time::deltaTime();
    }
}

void SpawnManager::Tick() {
    BattleManager* manager = bm.Get();
    if (!manager || waves.empty()) {
        return;
    }
    const int last = static_cast<int>(waves.size()) - 1;
    int& remaining = waves[static_cast<size_t>(currentWawe)];
    if (remaining >= 1) {
        // Counted before the template check, so a missing botPrefab still uses up the wave.
        --remaining;
        if (!botPrefab) {
            Log::Error("SpawnManager on '" + gameObject().Path() + "': no botPrefab");
            return;
        }
        gameObject().world().Instantiate(*botPrefab, transform().position(), transform().rotation());
        return;
    }
    // Stopping at the last index keeps currentWawe valid for the lookup above.
    if (manager->botList.empty() && currentWawe != last) {
        ++currentWawe;
    }
    if (currentWawe == last) {
        const bool switchedOn = !manager->deathMatch;
        manager->deathMatch = true;
        // The last bot may have died before this tick: then no death is left to show the win screen.
        if (switchedOn) {
            manager->CheckLastMobileBot();
        }
    }
}

int SpawnManager::BotsToRelease() const {
    int left = 0;
    // Waves {0, 3, 2} at index 1 give 5; negative entries count as none.
    for (size_t i = static_cast<size_t>(std::max(currentWawe, 0)); i < waves.size(); ++i) {
        left += std::max(waves[i], 0);
    }
    return left;
}

void SpawnManager::Register(TypeBuilder<SpawnManager>& type) {
    type.Field("botPrefab", &SpawnManager::botPrefab,
               "The bot template released from the spawner's position (GunBot, KnifeBot, ...).")
        .Field("waves", &SpawnManager::waves,
               "Bots in each wave, in order; 1 to 10 each. The next wave starts once every bot of the level "
               "is down, and the last wave turns the level into a death match.",
               {0, 1000})
        .Field("spawnInterval", &SpawnManager::spawnInterval,
               "Seconds between two bots of a wave; 1 to 3 (the levels use 1.3 to 1.5).", {0});
}

} // namespace rs
