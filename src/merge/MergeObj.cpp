/*
 * Shows and hides a unit's preview glow by switching a copied effect object on and off. PreMergeFX
 * makes the copy and points preMergeEffect at it, so IsPreMergeEffectEnabled asks about the
 * template before that and about the copy afterwards.
 */
#include "merge/MergeObj.h"

#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"

namespace rs {

bool MergeObj::IsPreMergeEffectEnabled() const {
    const ParticleSystem* effect = preMergeEffect.Get();
    // A switched-off copy is not playing, whatever its simulation still holds.
    return effect && effect->gameObject().activeInHierarchy() && effect->isPlaying();
}

void MergeObj::PreMergeFX(bool enable) {
    if (!preMergeObj) {
        ParticleSystem* source = preMergeEffect.Get();
        if (!source) {
            return;
        }
        GameObject* copy = gameObject().world().Instantiate(source->gameObject(), preMergeEffectPivot.Get());
        // A set preMergeObj stops later calls from copying again. Redirecting preMergeEffect as
        // well makes the SetActive below act on this unit's copy and not on the template.
        preMergeObj = copy;
        preMergeEffect = copy ? copy->GetComponent<ParticleSystem>() : nullptr;
    }
    if (ParticleSystem* effect = preMergeEffect.Get()) {
        effect->gameObject().SetActive(enable);
    }
}

void MergeObj::Register(TypeBuilder<MergeObj>& type) {
    type.Field("preMergeEffect", &MergeObj::preMergeEffect, "The unit's pre-merge glow template.")
        .Field("preMergeEffectPivot", &MergeObj::preMergeEffectPivot, "Where the glow plays.")
        .Field("preMergeObj", &MergeObj::preMergeObj, "The glow's copy, made on first use; leave it out.")
        .Field("objAnimation", &MergeObj::objAnimation, "The unit's animation driver; nothing reads it.");
}

} // namespace rs
