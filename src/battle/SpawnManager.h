#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

#include <vector>

namespace rs {

class BattleManager;
class GameObject;

// Releases bots in waves from its own position, one per tick of spawnInterval seconds; a wave
// starts only after the battle manager's botList is empty, and the tick that moves onto the last
// wave (and every later empty tick) sets the manager's deathMatch. The manager asks BotsToRelease
// before it calls the last mobile bot the last.
class SpawnManager : public Component {
private:
    Ref<BattleManager> bm;

public:
    Ref<GameObject> botPrefab;
    std::vector<int> waves;
    float spawnInterval = 1.0f;

private:
    int currentWawe = 0;
    float currSpawnTime = 0.0f;

public:
    int CurrentWawe() const { return currentWawe; }
    // Bots still to release in the current and the later waves.
    int BotsToRelease() const;

    void Start() override;
    void Update() override;

    static void Register(TypeBuilder<SpawnManager>& type);

private:
    void Tick();
};

} // namespace rs
