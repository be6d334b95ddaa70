/*
 * Shows damage as rising, fading labels taken in turn from a fixed pool. Collect hides the child
 * objects and records them, Show claims the next one, and Update moves, fades and finally hides
 * it. A label's active flag is the only mark that it is in use, so all three and Showing rely on
 * it.
 */
#include "team/DamageNumbers.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/UiText.h"

#include <algorithm>
#include <string>

namespace rs {
namespace {

// Returned by reference so that OnEnable and OnDisable can assign to the one static pointer. It is
// null until an instance is first enabled.
DamageNumbers*& Current() {
    static DamageNumbers* current = nullptr;
    return current;
}

} // namespace

DamageNumbers* DamageNumbers::instance() {
    return Current();
}

void DamageNumbers::Awake() {
    Collect();
}

void DamageNumbers::Collect() {
    labels_.clear();
    // The pool keeps plain pointers to the children, so they must live as long as the list does.
    for (Transform* child : transform().children()) {
        child->gameObject().SetActive(false);
        labels_.push_back({&child->gameObject(), 0.0f, botColor});
    }
    next_ = 0;
}

void DamageNumbers::OnEnable() {
    Current() = this;
}

void DamageNumbers::OnDisable() {
    // If another instance has been enabled since, the pointer is already its own and must stay.
    if (Current() == this) {
        Current() = nullptr;
    }
}

void DamageNumbers::Show(const Vec3& fighterPosition, int amount, bool squadHurt) {
    // An empty pool has to leave here, because the index step below divides by the pool size.
    if (labels_.empty() || amount <= 0) {
        return;
    }
    Label& label = labels_[next_];
    // Going round in order makes the next label the oldest. With 3 labels the order is 0, 1, 2, 0,
    // so a fourth number takes over the first even if it is still rising.
    next_ = (next_ + 1) % labels_.size();
    label.age = 0.0f;
    label.color = squadHurt ? squadColor : botColor;
    label.at = fighterPosition + Vec3(0.0f, height, 0.0f);
    label.object->transform().SetPosition(label.at);
    // The label may still be hidden, so the search includes inactive objects. Activation comes
    // last, once position, text and colour belong to the new number.
    if (UiText* text = label.object->GetComponentInChildren<UiText>(true)) {
        text->text = "-" + std::to_string(amount);
        text->color = label.color;
    }
    label.object->SetActive(true);
}

int DamageNumbers::Showing() const {
    return static_cast<int>(
        std::count_if(labels_.begin(), labels_.end(), [](const Label& l) { return l.object->activeSelf(); }));
}

void DamageNumbers::Update() {
    const float dt = Time::deltaTime();
    for (Label& label : labels_) {
        if (!label.object->activeSelf()) {
            continue;
        }
        label.age += dt;
        // Past this check the age is below lifetime, so the fade never divides by zero, even with
        // a lifetime of 0.
        if (label.age >= lifetime) {
            label.object->SetActive(false);
            continue;
        }
        // Placed in the world each frame: the pool's object may move (it rides on the camera rig).
        label.at.y += riseSpeed * dt;
        label.object->transform().SetPosition(label.at);
        if (UiText* text = label.object->GetComponentInChildren<UiText>(true)) {
            // Full for the first half, then fading out.
            const float fade = std::clamp(2.0f * (1.0f - label.age / lifetime), 0.0f, 1.0f);
            // Starts from the stored colour each frame, so the fade does not compound. At age
            // 0.525 of 0.7 it is 2 × (1 - 0.75) = 0.5, half the label's own alpha.
            text->color = Vec4(Vec3(label.color), label.color.a * fade);
        }
    }
}

void DamageNumbers::Register(TypeBuilder<DamageNumbers>& type) {
    type.Field("lifetime", &DamageNumbers::lifetime, "Seconds a damage number shows; 0.4 to 1.5.", {0})
        .Field("riseSpeed", &DamageNumbers::riseSpeed, "Metres per second a number rises; 0.5 to 3.")
        .Field("height", &DamageNumbers::height,
               "Metres above the fighter where the number first shows; 1.5 to 3.")
        .Field("squadColor", &DamageNumbers::squadColor, "Colour of damage taken by squad members.")
        .Field("botColor", &DamageNumbers::botColor, "Colour of damage taken by bots.");
}

} // namespace rs
