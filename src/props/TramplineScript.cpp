/*
 * Launches squad members that enter the pad's trigger and plays a burst. Start looks the effect up
 * once and keeps a reference for the trigger calls.
 */
#include "props/TramplineScript.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace rs {

void TramplineScript::Register(TypeBuilder<TramplineScript>& type) {
    type.Field("impusleForce", &TramplineScript::impusleForce,
               "Push given to a fighter that steps on the pad, upwards along the pad's up; 50 to 300.", {0});
}

void TramplineScript::Start() {
    Transform* slam = transform().Find("SoftBodySlam");
    blow_ = slam ? slam->gameObject().GetComponent<ParticleSystem>() : nullptr;
    if (!blow_) {
        Log::Error("TramplineScript on '" + gameObject().Path() +
                   "': child 'SoftBodySlam' with a ParticleSystem is missing");
    }
}

void TramplineScript::OnTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    if (!object.CompareTag("Player")) {
        return;
    }
    if (auto* body = object.GetComponent<Rigidbody>()) {
        // Adds to the velocity the body already has: falling at 10 with a force of 150, it leaves
        // at 140 upwards.
        body->AddForce(math::kUp * impusleForce, ForceMode::VelocityChange);
    }
    // Independent of the launch: the burst also plays for a tagged object without a Rigidbody.
    if (ParticleSystem* effect = blow_.Get()) {
        effect->Play();
    }
}

} // namespace rs
