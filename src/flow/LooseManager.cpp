/*
 * Holds the fallen tower from Loose until restoreTower, which either loads scene 0 or resumes the
 * battle and restores the tower through FlowBridge.
 */
#include "flow/LooseManager.h"

#include "flow/FlowBridge.h"
#include "flow/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace rs {

void LooseManager::Loose(GameObject* destroyedTower) {
    tower = destroyedTower;
}

void LooseManager::restoreTower(bool result) {
    if (!result) {
        SceneManager::LoadScene(0);
    } else if (GameObject* fallen = tower.Get()) {
        // When no tower is held any more, the battle is not resumed and only the time scale below
        // is set.
        if (UIManager* ui = UIManager::instance())
            ui->ResumeBattle();
        if (!FlowBridge::RestoreTower(*fallen, kRestoredTowerHealth))
            Log::Error("LooseManager on " + gameObject().Path() + ": " + fallen->Path() +
                       " has no TowerManager to restore");
    }
    // Reached on both choices, so a slowed or stopped time scale does not outlast the defeat
    // screen.
    Time::SetTimeScale(1.0f);
}

void LooseManager::Register(TypeBuilder<LooseManager>& type) {
    type.Field("tower", &LooseManager::tower, "The tower whose fall lost the battle; set while playing.")
        .Operation("restoreTower", &LooseManager::restoreTower);
}

} // namespace rs
