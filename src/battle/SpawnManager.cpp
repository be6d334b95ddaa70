#include "battle/SpawnManager.h"

#include "battle/BattleManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"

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
    if (currSpawnTime > spawnInterval) {
        Tick();
        currSpawnTime = 0.0f;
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
        --remaining;
        if (!botPrefab) {
            Log::Error("SpawnManager on '" + gameObject().Path() + "': no botPrefab");
            return;
        }
        gameObject().world().Instantiate(*botPrefab, transform().position(), transform().rotation());
        return;
    }
    if (manager->botList.empty() && currentWawe != last) {
        ++currentWawe;
    }
    if (currentWawe == last) {
        manager->deathMatch = true;
    }
}

void SpawnManager::Register(TypeBuilder<SpawnManager>& type) {
    type.Field("botPrefab", &SpawnManager::botPrefab)
        .Field("waves", &SpawnManager::waves)
        .Field("spawnInterval", &SpawnManager::spawnInterval);
}

} // namespace rs
