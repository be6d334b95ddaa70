#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"
#include "platform/navigation/NavAgentParams.h"
#include "platform/navigation/NavCrowd.h"

#include <optional>

namespace rs {

class NavigationSystem;

// Walks its object over the scene's navigation mesh. While enabled and active it is an agent of the
// navigation system's crowd, placed at the object's position (its feet); off the mesh it logs an
// error and stays off (isOnNavMesh false, SetDestination false). The crowd moves on the physics
// step: with updatePosition the object is put at the agent's position (the mesh surface, up to one
// cell height above the floor) and a position set by anyone else is taken over as a warp; with
// updateRotation the object turns towards its horizontal velocity at angularSpeed degrees a second.
class NavMeshAgent : public Component {
public:
    float speed() const { return params_.speed; }
    void SetSpeed(float value);
    float angularSpeed() const { return params_.angularSpeed; }
    void SetAngularSpeed(float value);
    float acceleration() const { return params_.acceleration; }
    void SetAcceleration(float value);
    float stoppingDistance() const { return params_.stoppingDistance; }
    void SetStoppingDistance(float value);
    float radius() const { return params_.radius; }
    void SetRadius(float value);
    float height() const { return params_.height; }
    void SetHeight(float value);
    bool updatePosition() const { return updatePosition_; }
    // Turning it back on takes the object's current position over (a warp).
    void SetUpdatePosition(bool value);
    bool updateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool value) { updateRotation_ = value; }

    // False when not on the mesh, the target is not finite, off the mesh or unreachable.
    bool SetDestination(const Vec3& target);
    // The accepted destination's mesh point, or the agent's position without one.
    Vec3 destination() const;
    bool isStopped() const;
    void SetIsStopped(bool stopped);
    void Stop() { SetIsStopped(true); }
    void Resume() { SetIsStopped(false); }
    void ResetPath();
    bool hasPath() const;
    bool pathPending() const;
    bool isOnNavMesh() const { return id_ != 0; }
    Vec3 velocity() const;
    Vec3 desiredVelocity() const;
    // Infinity while the end of the path is not yet known; 0 without a destination.
    float remainingDistance() const;
    // The agent's own position, which the object follows while updatePosition is set.
    Vec3 nextPosition() const;
    // Moves agent and object to the mesh point nearest `position`; false when off the mesh.
    bool Warp(const Vec3& position);

    void OnEnable() override;
    void OnDisable() override;

    static void Register(TypeBuilder<NavMeshAgent>& type);

private:
    friend class NavigationSystem;
    void ApplyParams(const NavAgentParams& params, const char* field);
    void SetParam(float NavAgentParams::*field, float value, const char* name);
    NavCrowd* Crowd() const;

    NavAgentParams params_;
    bool updatePosition_ = true;
    bool updateRotation_ = true;
    NavAgentId id_ = 0;
    NavigationSystem* system_ = nullptr;
    std::uint64_t writtenVersion_ = 0; // transform version after the system last placed the object
    bool warnedOffMesh_ = false;       // the off-mesh warning was given and still holds
};

} // namespace rs
