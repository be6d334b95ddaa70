#include "platform/particles/EffectPool.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"

#include <algorithm>

namespace rs {

namespace {

// The most copies a template makes in one go (no frame should make dozens).
constexpr size_t kMostCopiesAtOnce = 8;

} // namespace

GameObject* EffectPool::Show(GameObject& effect, const Vec3& position, const Quat& rotation, float seconds) {
    EffectPool* pool = effect.GetComponent<EffectPool>();
    if (pool == nullptr) {
        pool = &effect.AddComponent<EffectPool>();
    }
    for (bool grown = false; !grown;) {
        if (pool->spares_.empty()) {
            pool->Grow(position, rotation);
            grown = true;
        }
        if (pool->spares_.empty()) {
            return nullptr;
        }
        GameObject* spare = pool->spares_.back().Get();
        pool->spares_.pop_back();
        if (spare == nullptr || spare->IsDestroying() || spare->activeSelf()) {
            grown = false; // removed with its scene, or taken over by other code: the next one
            continue;
        }
        EffectPool* copy = spare->GetComponent<EffectPool>();
        if (copy == nullptr) {
            continue;
        }
        spare->transform().SetPositionAndRotation(position, rotation);
        if (copy->woken_ && !copy->justMade_) {
            for (const Ref<ParticleSystem>& particles : copy->effects_) {
                if (ParticleSystem* p = particles.Get()) {
                    p->Reseed();
                }
            }
        }
        copy->justMade_ = false;
        spare->SetActive(true);
        if (!copy->woken_) {
            // The effects that woke with the copy (and drew their seeds) are those drawn again.
            copy->woken_ = true;
            for (ParticleSystem* p : spare->GetComponentsInChildren<ParticleSystem>()) {
                copy->effects_.emplace_back(p);
            }
        }
        copy->showing_ = true;
        copy->returnAt_ = Time::time() + static_cast<double>(std::max(seconds, 0.0f));
        return spare;
    }
    return nullptr;
}

void EffectPool::Grow(const Vec3& position, const Quat& rotation) {
    // By half of the copies made (at least one, at most kMostCopiesAtOnce), as a vector grows: effects shown
    // at a steady rate stop being copied soon after the rate is reached. The copies are made switched off
    // (the template is switched off while they are made) and wake when first shown.
    GameObject& effect = gameObject();
    const bool wasActive = effect.activeSelf();
    const bool canSwitch = effect.IsTemplate() || !wasActive;
    const size_t count = canSwitch ? std::clamp<size_t>(made_ / 2, 1, kMostCopiesAtOnce) : 1;
    if (canSwitch) {
        effect.SetActive(false);
    }
    for (size_t i = 0; i < count; ++i) {
        GameObject* shown = effect.world().Instantiate(effect, position, rotation);
        if (shown == nullptr) {
            break;
        }
        EffectPool* copy = shown->GetComponent<EffectPool>();
        if (copy == nullptr) {
            copy = &shown->AddComponent<EffectPool>();
        }
        copy->pool_ = this;
        ++made_;
        if (shown->activeSelf()) {
            // A live object's copy wakes as it is made (its effects drew their seeds then).
            shown->SetActive(false);
            copy->woken_ = true;
            copy->justMade_ = true;
            for (ParticleSystem* p : shown->GetComponentsInChildren<ParticleSystem>(true)) {
                copy->effects_.emplace_back(p);
            }
        }
        spares_.emplace_back(shown);
    }
    if (canSwitch) {
        effect.SetActive(wasActive);
    }
}

void EffectPool::LateUpdate() {
    if (showing_ && Time::time() >= returnAt_) {
        Return();
    }
}

void EffectPool::Return() {
    showing_ = false;
    EffectPool* pool = pool_.Get();
    if (pool == nullptr || gameObject().IsDestroying()) {
        gameObject().world().Destroy(&gameObject());
        return;
    }
    gameObject().SetActive(false);
    pool->spares_.emplace_back(&gameObject());
}

void EffectPool::Register(TypeBuilder<EffectPool>& /*type*/) {}

} // namespace rs
