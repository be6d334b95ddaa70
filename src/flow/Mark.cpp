#include "flow/Mark.h"

#include "platform/core/World.h"
#include "progress/CashManager.h"
#include "progress/GameManager.h"

namespace rs {

void Mark::DestroyObj() {
    // Several explosions of one frame may reach the same target before its removal takes effect.
    if (destroyed_)
        return;
    destroyed_ = true;
    if (giveRewardOnDestroy) {
        if (CashManager* wallet = CashManager::instance())
            wallet->AddLevelCash(GameManager::cashForDestroyedMark);
    }
    gameObject().world().Destroy(&gameObject());
}

void Mark::Register(TypeBuilder<Mark>& type) {
    type.Field("giveRewardOnDestroy", &Mark::giveRewardOnDestroy,
               "Destroying this bonus target pays the scene's mark reward.")
        .Operation("DestroyObj", &Mark::DestroyObj);
}

} // namespace rs
