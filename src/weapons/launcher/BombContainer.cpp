/*
 * Stacks bombs on a carrier and lets them go in volleys. PickUp adds a bomb to bombs_, puts it on
 * hold and has Replace place it by its index; Throw starts ThrowRoutine, which works through the
 * same list from the front. Released entries stay in the list until the whole throw ends, so they
 * still count towards the capacity meanwhile. The isThrowing_ flag keeps a second routine from
 * running over the list at the same time.
 */
#include "weapons/launcher/BombContainer.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "weapons/launcher/Bomb.h"

#include <cmath>
#include <string>

namespace rs {

void BombContainer::Register(TypeBuilder<BombContainer>& type) {
    type.Field("CONTAINER_CAPACITY", &BombContainer::CONTAINER_CAPACITY,
               "Most bombs the magazine holds; 5 to 30.", {0, 1000})
        .Field("throwAngle", &BombContainer::throwAngle,
               "Degrees the bombs are thrown above the forward axis; nothing sets it.")
        .Field("rocketSpeed", &BombContainer::rocketSpeed, "Kept for old templates; nothing reads it.")
        .Field("deltaAngle", &BombContainer::deltaAngle, "Kept for old templates; nothing reads it.")
        .Field("maxRocketsToThrowSimultaniusly", &BombContainer::maxRocketsToThrowSimultaniusly,
               "Bombs thrown in one volley; 1 to 6.", {0, 1000})
        .Field("rocketAndPlayerOffset", &BombContainer::rocketAndPlayerOffset,
               "Metres sideways from the carrier to the inner columns of bombs; 0.3 to 1.")
        .Field("rocketDiametrSize", &BombContainer::rocketDiametrSize,
               "Metres between columns and layers of bombs; 0.2 to 0.6.", {0})
        .Field("bombLifeTime", &BombContainer::bombLifeTime, "Seconds a thrown bomb lives; 1 to 4.", {0})
        .Field("bombGravityScale", &BombContainer::bombGravityScale,
               "Shown by the tuning panel; nothing reads it.")
        .Field("directionThrowPoint", &BombContainer::directionThrowPoint,
               "The point the bombs are thrown towards.")
        .Field("containerId", &BombContainer::containerId, "This magazine's number.")
        .Operation("ChangeThrowAngle", &BombContainer::ChangeThrowAngle);
}

void BombContainer::Awake() {
    // Numbers follow the shared counter: the first container takes 0 and leaves 1 for the next.
    containerId = id;
    ++id;
    counted_ = true;
    ChangeThrowAngle(throwAngle);
    Log::Info("номер контейнера: " + std::to_string(containerId));
}

void BombContainer::OnDestroy() {
    // Gives back a number only if Awake took one, and does so once.
    if (counted_) {
        --id;
        counted_ = false;
    }
}

// The point stays at distance 1 from its parent's origin: 30 degrees gives (0, 0.5, 0.866). The
// throw routine does not read it.
void BombContainer::ChangeThrowAngle(float angle) {
    if (Transform* point = directionThrowPoint.Get()) {
        const float radians = angle * 0.017453292f;
        point->SetLocalPosition(Vec3{0.0f, std::sin(radians), std::cos(radians)});
    }
}

bool BombContainer::PickUp(Bomb* bomb) {
    if (bomb == nullptr) {
        return false;
    }
    if (static_cast<int>(bombs_.size()) < CONTAINER_CAPACITY) {
        // Must come before Replace, which derives the bomb's slot from the size of the list.
        bombs_.emplace_back(bomb);
        bomb->SetHeld(true);
        Replace(bomb->transform());
        return true;
    }
    Log::Info(std::to_string(bombs_.size()) + " limit: " + std::to_string(CONTAINER_CAPACITY));
    return false;
}

// The seventh bomb has k = 6, hence layer 1 and column 2. With an offset of 0.5 and a spacing of
// 0.4 it sits 0.9 to the right and 0.4 up.
void BombContainer::Replace(Transform& bombTransform) {
    const int k = static_cast<int>(bombs_.size()) - 1;
    const int layer = k / 4;
    const int column = k % 4;
    const float s = rocketDiametrSize;
    const float sideways = rocketAndPlayerOffset + s * static_cast<float>(column / 2);
    const Vec3 side = transform().right() * sideways;
    const Vec3 position = transform().position() + math::kUp * (static_cast<float>(layer) * s) +
                          (column % 2 == 0 ? side : -side);
    bombTransform.SetPosition(position);
    // Parenting keeps the world position just set; the rotation comes afterwards because it is
    // meant relative to the container.
    bombTransform.SetParent(&transform(), true);
    bombTransform.SetLocalRotation(math::AngleAxis(90.0f, math::kRight));
}

void BombContainer::Throw(const Vec3& /*playerVelocity*/) {
    if (!isThrowing_) {
        StartRoutine(ThrowRoutine());
    }
}

Routine BombContainer::ThrowRoutine() {
    size_t thrown = 0;
    // Starting at the full delay makes the first pass release a volley without waiting.
    float volleyTimer = kVolleyDelay;
    isThrowing_ = true;
    while (true) {
        // Tested ahead of the release, so an empty magazine ends the throw at once.
        if (thrown == bombs_.size()) {
            bombs_.clear();
            isThrowing_ = false;
            co_return;
        }
        if (volleyTimer >= kVolleyDelay) {
            if (maxRocketsToThrowSimultaniusly <= 0) {
                Log::Error("BombContainer on '" + gameObject().Path() +
                           "': maxRocketsToThrowSimultaniusly must be above 0 to throw");
                // The list is left untouched, so a later Throw can release these bombs once the
                // volley size is positive.
                isThrowing_ = false;
                co_return;
            }
            // A bomb removed while held can never be released: drop its entry so the count can
            // reach the end of the list.
            for (size_t i = bombs_.size(); i-- > thrown;) {
                if (!bombs_[i]) {
                    bombs_.erase(bombs_.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
            for (int attempt = 0; attempt < maxRocketsToThrowSimultaniusly && thrown < bombs_.size();
                 ++attempt) {
                if (Bomb* bomb = bombs_[thrown].Get()) {
                    bomb->transform().SetParent(nullptr, true);
                    bomb->SetHeld(false);
                    // Works alongside the bomb's own age limit, and the shorter one wins: with the
                    // defaults 2.0 here and 1.5 there, an undisturbed bomb goes by its own limit.
                    gameObject().world().Destroy(&bomb->gameObject(), bombLifeTime);
                    ++thrown;
                }
            }
            for (size_t i = thrown; i < bombs_.size(); ++i) {
                if (Bomb* bomb = bombs_[i].Get()) {
                    Vec3 local = bomb->transform().localPosition();
                    // One spacing per volley, whatever its size; with four bombs per volley the
                    // next layer drops into the place of the one just released.
                    local.y -= rocketDiametrSize;
                    bomb->transform().SetLocalPosition(local);
                }
            }
            // Any excess over the delay is discarded. With frames of 0.125 s the next three passes
            // bring the timer to 0.375, and the fourth releases the next volley.
            volleyTimer = 0.0f;
        } else {
            volleyTimer += Time::deltaTime();
        }
        co_await NextFrame{};
    }
}

} // namespace rs
