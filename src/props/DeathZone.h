#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// A fall zone (its object carries the trigger collider): a collider tagged "Player" that enters is
// put, with its object, at the world point respawnPoint; its velocity is kept. Everything else,
// bots included, is ignored.
class DeathZone : public Component {
public:
    Vec3 respawnPoint() const { return respawnPoint_; }
    void SetRespawnPoint(const Vec3& point) { respawnPoint_ = point; }

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Register(TypeBuilder<DeathZone>& type);

private:
    Vec3 respawnPoint_{0.0f};
};

} // namespace rs
