#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "progress/SaveSystem.h"

namespace rs {

// The persistent wallet. Holds the player's cash, mirrored into the save record's `cash` after every
// operation, and the cash earned in the current level (LevelCash), which is not saved and enters the
// wallet only through AddCash. Needs the save component to exist when it is created (both stand in
// scene 0, the save component first). A copy created by a later load of scene 0 removes its object.
class CashManager : public Component {
public:
    int cashForEachTeamMember = 50; // bonus per squad member on the end-of-level reward button

    // The live wallet; nullptr until the first one is created.
    static CashManager* instance() { return instance_.Get(); }
    // Raised with the new wallet after every AddCash and SpendCash, and by each scene's GameManager
    // when it starts: the cash label listens to it.
    static Event<int>& cashChanged();

    int Cash() const { return cash_; }
    int LevelCash() const { return levelCash_; }
    void SetLevelCash(int value) { levelCash_ = value; }
    SaveSystem* saveSystem() const { return saveSystem_.Get(); }

    void AddCash(int amount);
    // No check against the balance: callers check affordability, the wallet may go below 0.
    void SpendCash(int amount);
    void AddLevelCash(int amount) { levelCash_ += amount; }

    void Awake() override;
    static void Register(TypeBuilder<CashManager>& type);

private:
    void Changed();

    static Ref<CashManager> instance_;
    int cash_ = -1;
    int levelCash_ = 0;
    Ref<SaveSystem> saveSystem_;
};

} // namespace rs
