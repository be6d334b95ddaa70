/*
 * Connects a component to its agent in the navigation crowd. OnEnable finds the navigation system
 * and hands it this component; from then on id_ names the agent, and the path and motion methods
 * reach it through Crowd(), falling back to a neutral answer when that is null. Parameter changes
 * pass through one validating route that updates the local copy first and then the crowd.
 * writtenVersion_ ties the object's transform to the agent, so that a move made here can be told
 * from one made elsewhere.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavigationSystem.h"

#include <cmath>

namespace rs {

// Null unless there is both an agent (id_ not 0) and a system, so one null test in the callers
// covers a disabled component, a failed placement and missing navigation.
NavCrowd* NavMeshAgent::Crowd() const {
    return id_ != 0 && system_ != nullptr ? system_->crowd() : nullptr;
}

// The whole set is validated, and a refused set leaves both params_ and the crowd as they were. An
// accepted set is stored even without an agent, when there is no crowd to tell.
void NavMeshAgent::ApplyParams(const NavAgentParams& params, const char* field) {
    if (const std::string problem = params.Validate(); !problem.empty()) {
        Log::Error("NavMeshAgent on '" + gameObject().Path() + "': " + field + ": " + problem);
        return;
    }
    params_ = params;
    if (NavCrowd* crowd = Crowd()) {
        crowd->SetParams(id_, params_);
    }
}

// Changes one field on a copy, because params_ must keep its old value if validation fails. `name`
// is used just to say in the log which setter was refused.
void NavMeshAgent::SetParam(float NavAgentParams::*field, float value, const char* name) {
    NavAgentParams p = params_;
    p.*field = value;
    ApplyParams(p, name);
}

void NavMeshAgent::SetSpeed(float value) {
    SetParam(&NavAgentParams::speed, value, "speed");
}

void NavMeshAgent::SetAngularSpeed(float value) {
    SetParam(&NavAgentParams::angularSpeed, value, "angularSpeed");
}

void NavMeshAgent::SetAcceleration(float value) {
    SetParam(&NavAgentParams::acceleration, value, "acceleration");
}

void NavMeshAgent::SetStoppingDistance(float value) {
    SetParam(&NavAgentParams::stoppingDistance, value, "stoppingDistance");
}

void NavMeshAgent::SetRadius(float value) {
    SetParam(&NavAgentParams::radius, value, "radius");
}

void NavMeshAgent::SetHeight(float value) {
    SetParam(&NavAgentParams::height, value, "height");
}

void NavMeshAgent::SetUpdatePosition(bool value) {
    // Just the change from off to on matters; setting true again must not cause a warp. At
    // transform version 7 the mark becomes 8, which cannot match the current version.
    if (value && !updatePosition_) {
        // Forces the next step to take the object's position over.
        writtenVersion_ = transform().Version() + 1;
    }
    updatePosition_ = value;
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    NavCrowd* crowd = Crowd();
    if (crowd == nullptr) {
        return false;
    }
    return crowd->SetDestination(id_, target);
}

Vec3 NavMeshAgent::destination() const {
    NavCrowd* crowd = Crowd();
    if (crowd == nullptr) {
        return transform().position();
    }
    // An agent without a destination reports its own crowd position, which can differ from the
    // object's while updatePosition is off.
    return crowd->Destination(id_).value_or(crowd->Position(id_));
}

bool NavMeshAgent::isStopped() const {
    NavCrowd* crowd = Crowd();
    return crowd != nullptr && crowd->IsStopped(id_);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    if (NavCrowd* crowd = Crowd()) {
        crowd->SetStopped(id_, stopped);
    }
}

void NavMeshAgent::ResetPath() {
    if (NavCrowd* crowd = Crowd()) {
        crowd->ResetPath(id_);
    }
}

bool NavMeshAgent::hasPath() const {
    NavCrowd* crowd = Crowd();
    return crowd != nullptr && crowd->HasPath(id_);
}

bool NavMeshAgent::pathPending() const {
    NavCrowd* crowd = Crowd();
    return crowd != nullptr && crowd->PathPending(id_);
}

Vec3 NavMeshAgent::velocity() const {
    NavCrowd* crowd = Crowd();
    return crowd != nullptr ? crowd->Velocity(id_) : Vec3(0.0f);
}

Vec3 NavMeshAgent::desiredVelocity() const {
    NavCrowd* crowd = Crowd();
    return crowd != nullptr ? crowd->DesiredVelocity(id_) : Vec3(0.0f);
}

// 0 is also the answer without an agent, so it does not by itself prove arrival.
float NavMeshAgent::remainingDistance() const {
    NavCrowd* crowd = Crowd();
    return crowd != nullptr ? crowd->RemainingDistance(id_) : 0.0f;
}

Vec3 NavMeshAgent::nextPosition() const {
    NavCrowd* crowd = Crowd();
    return crowd != nullptr ? crowd->Position(id_) : transform().position();
}

// The object gets the position read back from the crowd, not the argument, because the agent lands
// on the mesh. The version is recorded after SetPosition; taken earlier, it would make this move
// look like someone else's. The object moves even with updatePosition off.
bool NavMeshAgent::Warp(const Vec3& position) {
    NavCrowd* crowd = Crowd();
    if (crowd == nullptr || !crowd->Warp(id_, position)) {
        return false;
    }
    transform().SetPosition(crowd->Position(id_));
    writtenVersion_ = transform().Version();
    return true;
}

void NavMeshAgent::OnEnable() {
    Engine* engine = Engine::Current();
    system_ = engine != nullptr ? engine->GetSystem<NavigationSystem>() : nullptr;
    // system_ stays null here, so Crowd() gives null and OnDisable has nothing to remove.
    if (system_ == nullptr) {
        Log::Error("NavMeshAgent on '" + gameObject().Path() + "': navigation is not installed");
        return;
    }
    system_->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (system_ != nullptr) {
        system_->RemoveAgent(*this);
    }
}

// Writes by property name run through the same setters as code does, including their validation.
// The ranges in the texts are guidance; what is refused is decided by NavAgentParams::Validate.
void NavMeshAgent::Register(TypeBuilder<NavMeshAgent>& type) {
    type.Property("speed", &NavMeshAgent::speed, &NavMeshAgent::SetSpeed,
                  "Top walking speed, metres per second; 2 to 6 (the bots use 3 to 4).")
        .Property("angularSpeed", &NavMeshAgent::angularSpeed, &NavMeshAgent::SetAngularSpeed,
                  "Turn rate while walking, degrees per second; 120 to 720.")
        .Property("acceleration", &NavMeshAgent::acceleration, &NavMeshAgent::SetAcceleration,
                  "Metres per second squared up to speed; 4 to 12 (raised by the level number for bots).")
        .Property("stoppingDistance", &NavMeshAgent::stoppingDistance, &NavMeshAgent::SetStoppingDistance,
                  "Metres short of the destination where the agent stops; 0.5 to 3.")
        .Property("radius", &NavMeshAgent::radius, &NavMeshAgent::SetRadius,
                  "Metres kept clear around the agent (crowd avoidance); 0.3 to 0.6.")
        .Property("height", &NavMeshAgent::height, &NavMeshAgent::SetHeight,
                  "Metres of the agent's height; 1.5 to 2.5.")
        .Property("updatePosition", &NavMeshAgent::updatePosition, &NavMeshAgent::SetUpdatePosition,
                  "The agent moves its object (off: the object's own code moves it).")
        .Property("updateRotation", &NavMeshAgent::updateRotation, &NavMeshAgent::SetUpdateRotation,
                  "The agent turns its object to where it walks.")
        .Operation("Stop", &NavMeshAgent::Stop)
        .Operation("Resume", &NavMeshAgent::Resume)
        .Operation("ResetPath", &NavMeshAgent::ResetPath);
}

} // namespace rs
