/*
 * Keeps the player's money in one component that outlives scene loads. The first copy to wake
 * takes its balance from the save record; after that each addition or expense goes through
 * Changed, which mirrors the balance into the record and raises the event.
 */
#include "progress/CashManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rs {

Ref<CashManager> CashManager::instance_;

Event<int>& CashManager::cashChanged() {
    static Event<int> event;
    return event;
}

void CashManager::Awake() {
    // Returning here leaves instance_ and the record to the live wallet.
    if (CashManager* live = instance(); live && live != this) {
        Engine::Get().world().Destroy(&gameObject());
        return;
    }
    instance_ = this;
    saveSystem_ = SaveSystem::instance();
    if (SaveSystem* save = saveSystem_.Get()) {
        cash_ = save->Data().cash;
    } else {
        Log::Error("CashManager on " + gameObject().Path() +
                   ": no save component exists, so the wallet starts empty and is not saved");
    }
    Engine::Get().world().DontDestroyOnLoad(gameObject());
}

void CashManager::AddCash(int amount) {
    cash_ += amount;
    Changed();
}

void CashManager::SpendCash(int amount) {
    cash_ -= amount;
    Changed();
}

void CashManager::Changed() {
    // The record is updated before the event, so a listener reading it sees the new balance: 400
    // less 450 gives -50 in both.
    if (SaveSystem* save = saveSystem_.Get())
        save->Data().cash = cash_;
    cashChanged().Invoke(cash_);
}

void CashManager::Register(TypeBuilder<CashManager>& type) {
    type.Field("cashForEachTeamMember", &CashManager::cashForEachTeamMember,
               "Cash the reward button adds per surviving squad member; 10 to 100.", {0})
        .Operation("AddCash", &CashManager::AddCash)
        .Operation("SpendCash", &CashManager::SpendCash)
        .Operation("AddLevelCash", &CashManager::AddLevelCash);
}

} // namespace rs
