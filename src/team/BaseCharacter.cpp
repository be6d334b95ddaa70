/*
 * Holds what a fighter has in common: its links to model, weapon and health bar, and the path from
 * a hit to its death. Init finds the links by child name and must run before Damage has any
 * effect, because the bar's slider is where health is stored. Damage lowers that value and, at
 * zero, tells the listeners and runs Death, which switches the visuals, collider and sound. A
 * linked tower's health is read from its own bar in the same way.
 */
#include "team/BaseCharacter.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"
#include "team/CameraShake.h"
#include "team/CharacterAnimationScript.h"
#include "team/DamageNumbers.h"
#include "weapons/BaseWeapon.h"

#include <algorithm>

namespace rs {

namespace {

constexpr float kDeathVolume = 0.8f;

} // namespace

namespace {

// Looks one level down only, so an object of the same name deeper in the hierarchy is not picked
// up. The first match wins.
GameObject* DirectChild(const GameObject& parent, std::string_view name) {
    for (Transform* child : parent.transform().children()) {
        if (child->gameObject().name == name) {
            return &child->gameObject();
        }
    }
    return nullptr;
}

// Follows owner / "Healthbar" / "Slider"; any missing link gives nullptr. Used for fighters and
// towers alike.
Slider* BarOf(const GameObject& owner) {
    GameObject* bar = DirectChild(owner, "Healthbar");
    GameObject* slider = bar ? DirectChild(*bar, "Slider") : nullptr;
    return slider ? slider->GetComponent<Slider>() : nullptr;
}

} // namespace

// Links are made in order and an early return keeps those already made: without a weapon the
// animation script is set but the bar is not looked up.
void BaseCharacter::Init() {
    GameObject& self = gameObject();
    GameObject* model = DirectChild(self, "Animator");
    CharacterAnimationScript* script = model ? model->GetComponent<CharacterAnimationScript>() : nullptr;
    if (!script) {
        Log::Error("Fighter \"" + self.Path() +
                   "\": no child \"Animator\" with a CharacterAnimationScript; Init stopped");
        return;
    }
    animationScript = script;

    BaseWeapon* gun = self.GetComponentInChildren<BaseWeapon>();
    if (!gun) {
        Log::Error("Fighter \"" + self.Path() + "\": no BaseWeapon on the object or below it; Init stopped");
        return;
    }
    weapon = gun;
    // The link goes both ways, so the weapon can reach the fighter that carries it.
    gun->baseCharacter = this;

    // A fighter without a "Healthbar" is accepted silently; only an incomplete one is reported.
    if (DirectChild(self, "Healthbar")) {
        healthbar = BarOf(self);
        if (!healthbar) {
            Log::Error("Fighter \"" + self.Path() +
                       "\": \"Healthbar\" has no child \"Slider\" with a Slider");
        }
    }
}

void BaseCharacter::Damage(int damageAmount) {
    Slider* bar = healthbar.Get();
    // A dead fighter's listeners (roster removal, kill reward) must hear of its death only once.
    if (!bar || dead_) {
        return;
    }
    float health = bar->value() - static_cast<float>(damageAmount);
    if (DamageNumbers* numbers = DamageNumbers::instance()) {
        numbers->Show(transform().position(), damageAmount, !isBot());
    }
    // Measured against the full bar, not the health left, so a weak hit that kills does not shake
    // the camera.
    if (!isBot() && static_cast<float>(damageAmount) >= kHeavyHitShare * bar->maxValue()) {
        if (Camera* camera = Camera::main()) {
            if (CameraShake* shake = camera->GetComponentInParent<CameraShake>()) {
                // Taking the larger value keeps a longer shake already running from being cut
                // short.
                shake->shakeDuration = std::max(shake->shakeDuration, kHeavyHitShake);
            }
        }
    }
    if (health <= 0.0f) {
        // Set before the listeners run, so a listener that damages this fighter again returns at
        // the check above. During these calls the bar still shows the health from before the hit,
        // and the model is still visible.
        dead_ = true;
        on_DeathCalls.Invoke();
        on_Death.Invoke();
        Death();
        // An overkill ends at empty: 30 health minus 45 gives -15, stored as 0.
        health = 0.0f;
    }
    // The listeners may have removed the bar's object; the removal only happens at frame end, but a
    // listener may also have destroyed the component outright.
    if (Slider* still = healthbar.Get()) {
        still->SetValue(health);
    }
}

void BaseCharacter::Death() {
    GameObject& self = gameObject();
    struct Step {
        const char* child;
        bool active;
    };
    // The model and the bar disappear, the death effect appears.
    for (const Step& step :
         {Step{"Animator", false}, Step{"Healthbar", false}, Step{"DeathExplosion", true}}) {
        GameObject* child = DirectChild(self, step.child);
        // A missing child ends the sequence here, with earlier steps already applied and the
        // collider, sound and indicator steps not reached.
        if (!child) {
            Log::Error("Fighter \"" + self.Path() + "\": no child \"" + step.child +
                       "\"; death sequence stopped");
            return;
        }
        child->SetActive(step.active);
    }
    if (Collider* collider = self.GetComponent<Collider>()) {
        collider->SetEnabled(false);
    }
    AudioSystem::Get().PlayOnce(deathClip.path(), kDeathVolume);
    onRemoveIndicator.Invoke(self.transform());
}

GameObject* BaseCharacter::Tower() const {
    return tower.Get();
}

void BaseCharacter::SetTower(GameObject* value) {
    tower = value;
    // Passing null clears the tower and its bar together, so TowerHealth cannot go on reading the
    // old one.
    towerHealthBarSlider = value ? BarOf(*value) : nullptr;
}

int BaseCharacter::TowerHealth() const {
    Slider* bar = towerHealthBarSlider.Get();
    if (!bar) {
        Log::Error("Fighter \"" + gameObject().Path() + "\": TowerHealth read without a linked tower bar");
        return 0;
    }
    return static_cast<int>(bar->value());
}

int BaseCharacter::Health() const {
    Slider* bar = healthbar.Get();
    // Without a bar the fighter reports 100. The fraction is cut off, so 0.6 left reads as 0
    // although the fighter is not dead.
    return bar ? static_cast<int>(bar->value()) : 100;
}

Rigidbody* BaseCharacter::Rb() {
    // Looked up on first use and kept; an empty reference is looked up again at the next call.
    if (!rb) {
        rb = gameObject().GetComponent<Rigidbody>();
    }
    return rb.Get();
}

bool BaseCharacter::isBot() const {
    return gameObject().CompareTag("Bot");
}

int32_t BaseCharacter::Id() {
    // Zero marks an id not fetched yet.
    if (id == 0) {
        id = gameObject().GetInstanceID();
    }
    return id;
}

Slider* BaseCharacter::Healthbar() const {
    return healthbar.Get();
}

void BaseCharacter::Register(TypeBuilder<BaseCharacter>& type) {
    type.Field("on_Death", &BaseCharacter::on_DeathCalls, "Calls made when the fighter dies.")
        .Field("ignoreForBurst", &BaseCharacter::ignoreForBurst,
               "Hits never knock the fighter back (a lead bot that walks up to an idle squad).")
        .Field("deathClip", &BaseCharacter::deathClip, "Heard when the fighter goes down.")
        .Operation("Init", &BaseCharacter::Init)
        .Operation("Damage", &BaseCharacter::Damage);
}

} // namespace rs
