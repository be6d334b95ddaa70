/*
 * Keeps one list of the enabled emitters, searched by the name of their object, and emits
 * particles wherever the caller asks. OnEnable appends to it and OnDisable erases, so each raw
 * pointer stays listed only between those calls.
 */
#include "platform/particles/BurstEmitter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <vector>

namespace rs {
namespace {

std::vector<BurstEmitter*>& Enabled() {
    static std::vector<BurstEmitter*> emitters;
    return emitters;
}

} // namespace

void BurstEmitter::EmitAt(const Vec3& position, const Quat& rotation) {
    ParticleSystem* effect = gameObject().GetComponent<ParticleSystem>();
    if (!effect) {
        return;
    }
    transform().SetPosition(position);
    transform().SetRotation(rotation);
    // A negative count is passed on as 0.
    effect->Emit(std::max(count, 0));
}

BurstEmitter* BurstEmitter::Find(std::string_view name) {
    const auto& emitters = Enabled();
    // Walks from the back, where OnEnable appends, so the latest of equal names is met first.
    for (auto it = emitters.rbegin(); it != emitters.rend(); ++it) {
        if ((*it)->gameObject().name == name) {
            return *it;
        }
    }
    return nullptr;
}

void BurstEmitter::OnEnable() {
    Enabled().push_back(this);
}

void BurstEmitter::OnDisable() {
    std::erase(Enabled(), this);
}

void BurstEmitter::Register(TypeBuilder<BurstEmitter>& type) {
    type.Field("count", &BurstEmitter::count, "Particles emitted for each request; 2 to 12.", {0, 1000});
}

} // namespace rs
