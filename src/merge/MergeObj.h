#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

class ParticleSystem;

// On every unit template: the unit's own pre-merge preview effect. The first switch (on or off)
// makes the unit's copy of the preview template under its anchor; later switches toggle the copy.
class MergeObj : public Component {
public:
    Ref<ParticleSystem> preMergeEffect; // the template, then the unit's own copy
    Ref<Transform> preMergeEffectPivot;
    Ref<GameObject> preMergeObj; // the copy, none before the first use
    Ref<Component> objAnimation; // the unit's animation driver; nothing here uses it

    bool IsPreMergeEffectEnabled() const;
    void PreMergeFX(bool enable);

    static void Register(TypeBuilder<MergeObj>& type);
};

} // namespace rs
