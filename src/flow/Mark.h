#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// A bonus target (tagged "Mark") under a MarkScript holder. A bomb's explosion calls DestroyObj.
class Mark : public Component {
public:
    bool giveRewardOnDestroy = true;

    // Adds cashForDestroyedMark to the wallet's LevelCash (when giveRewardOnDestroy) and removes the
    // target's object. A second call in the same frame pays nothing more.
    void DestroyObj();

    static void Register(TypeBuilder<Mark>& type);

private:
    bool destroyed_ = false;
};

} // namespace rs
