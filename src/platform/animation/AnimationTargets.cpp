/*
 * Carries an animated object's pose to its transforms and its clip events to its components. Apply
 * keeps arrays parallel to the pose's slots: the transform found for a slot, whether it was looked
 * up, and the last rotation written. SendEvents is independent of them and matches event names to
 * registered operations. Reset must be called when the binding list is exchanged for another.
 */
#include "platform/animation/AnimationTargets.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>

namespace rs {

// Emptying targets_ makes the next Apply see a different size and rebuild its arrays. reported_ is
// kept, so a missing operation is not logged again after a reset.
void AnimationTargets::Reset() {
    targets_.clear();
    resolved_.clear();
}

void AnimationTargets::Apply(Transform& root, const AnimationPose& pose) {
    // Only the number of slots is compared: another pose with as many slots but other bindings
    // would go to the old transforms unless Reset came first.
    if (targets_.size() != pose.Size()) {
        targets_.assign(pose.Size(), Ref<Transform>{});
        resolved_.assign(pose.Size(), 0);
        // Angles of 0, 0, 0 equal this starting value, so it is the rotation below that forces the
        // first write.
        lastAngles_.assign(pose.Size(), Vec3{0.0f});
        lastRotations_.assign(pose.Size(), Quat{0.0f, 0.0f, 0.0f, 0.0f}); // no rotation equals it
    }
    for (uint32_t i = 0; i < pose.Size(); ++i) {
        if (!pose.IsWritten(i)) {
            continue;
        }
        const AnimationBinding& binding = pose.Bindings()[i];
        if (!resolved_[i]) {
            // Set before the result is known, so a path that fails is neither searched for nor
            // warned about again. Slots are looked up when first written, so unused tracks cause
            // no warning.
            resolved_[i] = 1;
            Transform* target = binding.path.empty() ? &root : root.Find(binding.path);
            targets_[i] = target;
            if (!target) {
                Log::Warning("Animation on " + root.gameObject().Path() + ": no child \"" + binding.path +
                             "\" for its " + std::string(ToString(binding.property)) + " track");
            }
        }
        Transform* target = targets_[i].Get();
        if (!target) {
            continue;
        }
        // Only the parts that move are written: a part that already has the value keeps its cached
        // matrices and stays off the moved list (most of a model's parts hold still in most clips).
        const Vec3& value = pose.Value(i);
        switch (binding.property) {
        case AnimatedProperty::LocalPosition:
            if (target->localPosition() != value) {
                target->SetLocalPosition(value);
            }
            break;
        case AnimatedProperty::LocalRotation:
            // The same angles as last written, and the part still turned as they turned it.
            if (value != lastAngles_[i] || target->localRotation() != lastRotations_[i]) {
                target->SetLocalRotation(math::Euler(value));
                lastAngles_[i] = value;
                // Read back rather than kept from math::Euler, so the next comparison is with
                // exactly what the transform holds.
                lastRotations_[i] = target->localRotation();
            }
            break;
        case AnimatedProperty::LocalScale:
            if (target->localScale() != value) {
                target->SetLocalScale(value);
            }
            break;
        }
    }
}

// The events are used through their pointers, also after operations have run, so they must stay
// alive until this returns.
void AnimationTargets::SendEvents(GameObject& target, const std::vector<const AnimationEvent*>& events) {
    for (const AnimationEvent* event : events) {
        OperationArg argument;
        switch (event->argument) {
        case EventArgument::None:
            break;
        case EventArgument::String:
            argument = event->stringValue;
            break;
        case EventArgument::Int:
            argument = event->intValue;
            break;
        case EventArgument::Float:
            argument = event->floatValue;
            break;
        }
        bool received = false;
        // By index: an operation may add components to the object.
        for (size_t i = 0; i < target.components().size(); ++i) {
            Component* component = target.components()[i].get();
            // Empty component slots and components without a type are passed over. The search goes
            // on after a match, since several components may have the operation.
            const ComponentType* type = component ? component->Type() : nullptr;
            const OperationInfo* operation = type ? type->FindOperation(event->function) : nullptr;
            if (operation) {
                operation->invoke(*component, argument);
                received = true;
            }
        }
        // Remembered by operation name alone, so the same name in another clip or event is not
        // logged again.
        if (!received && std::find(reported_.begin(), reported_.end(), event->function) == reported_.end()) {
            reported_.push_back(event->function);
            Log::Error("Animation event \"" + event->function + "\" on " + target.Path() +
                       ": no component of the object has an operation of that name");
        }
    }
}

} // namespace rs
