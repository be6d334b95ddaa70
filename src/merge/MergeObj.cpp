/*
 * Switches a unit's preview effect on and off, using a copy made on the first switch.
 */
#include "merge/MergeObj.h"

#include "platform/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"

namespace rs {

bool MergeObj::IsPreMergeEffectEnabled() const {
    const ParticleSystem* effect = preMergeEffect.Get();
    // A switched-off copy is not playing, whatever its simulation still holds.
    return effect && effect->gameObject().activeInHierarchy() && effect->isPlaying();
}

void MergeObj::PreMergeFX(bool enable) {
    // The first call replaces the template reference with the copy, so later calls and
    // IsPreMergeEffectEnabled work on this unit's own effect and the shared template is not
    // toggled. If the copy cannot be made, the reference becomes null and further calls do
    // nothing.
    if (!preMergeObj) {
        ParticleSystem* source = preMergeEffect.Get();
        if (!source) {
            return;
        }
        GameObject* copy = gameObject().world().Instantiate(source->gameObject(), preMergeEffectPivot.Get());
        preMergeObj = copy;
        preMergeEffect = copy ? copy->GetComponent<ParticleSystem>() : nullptr;
    }
    if (ParticleSystem* effect = preMergeEffect.Get()) {
        effect->gameObject().SetActive(enable);
    }
}

void MergeObj::Register(TypeBuilder<MergeObj>& type) {
    type.Field("preMergeEffect", &MergeObj::preMergeEffect)
        .Field("preMergeEffectPivot", &MergeObj::preMergeEffectPivot)
        .Field("preMergeObj", &MergeObj::preMergeObj)
        .Field("objAnimation", &MergeObj::objAnimation);
}

} // namespace rs
