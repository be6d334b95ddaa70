#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeBuilder.h"

#include <vector>

namespace rs {

class Bomb;

// A bomb magazine on a carrier: takes bombs into a stack around its own position (PickUp) and
// releases them in timed volleys (Throw). Held bombs are made children of the container and put on
// hold (Bomb::SetHeld): they neither fly nor age until released, so they stay where Replace put
// them.
//
// Layout: bomb k sits in layer k / 4, column k mod 4; columns 0 and 1 at rocketAndPlayerOffset to
// the right and left of the container, columns 2 and 3 one rocketDiametrSize further out; each layer
// one rocketDiametrSize above the previous one.
//
// Volleys: the first leaves on the call of Throw, each later one on the first frame at which at
// least 0.3 s of frame time has gathered since the previous one; a volley releases up to
// maxRocketsToThrowSimultaniusly bombs (each removed bombLifeTime seconds later) and lowers the
// bombs still held by one spacing. The throw ends, with the list emptied, one frame after the last
// volley. Entries whose bomb was removed while held are dropped from the list when a volley is due,
// so the throw always ends. With maxRocketsToThrowSimultaniusly of 0 or less nothing can be released:
// the throw logs an error and ends at once, keeping the bombs.
class BombContainer : public Component {
public:
    int CONTAINER_CAPACITY = 15;
    float throwAngle = 0.0f;
    float rocketSpeed = 0.0f;
    float deltaAngle = 0.0f;
    int maxRocketsToThrowSimultaniusly = 0;
    float rocketAndPlayerOffset = 0.0f;
    float rocketDiametrSize = 0.0f;
    float bombLifeTime = 2.0f;
    float bombGravityScale = 1.0f;
    Ref<Transform> directionThrowPoint;
    // The number the next container takes; one less for each container destroyed.
    static inline int id = 0;
    int containerId = 0;

    static constexpr float kVolleyDelay = 0.3f;

    bool isThrowing() const { return isThrowing_; }
    bool HasBombs() const { return !bombs_.empty(); }
    const std::vector<Ref<Bomb>>& bombs() const { return bombs_; }

    // Takes `bomb` into the stack (true), or refuses it when the magazine is full (false, with the
    // log line "<count> limit: <capacity>"); the caller keeps a refused bomb. A null bomb is refused.
    bool PickUp(Bomb* bomb);
    // Starts the volleys unless a throw is under way. `playerVelocity` is not used.
    void Throw(const Vec3& playerVelocity);
    // directionThrowPoint's local position becomes (0, sin(angle), cos(angle)), angle in degrees.
    void ChangeThrowAngle(float angle);

    void Awake() override;
    void OnDestroy() override;

    static void Register(TypeBuilder<BombContainer>& type);

private:
    void Replace(Transform& bombTransform);
    Routine ThrowRoutine();

    bool isThrowing_ = false;
    bool counted_ = false;
    std::vector<Ref<Bomb>> bombs_;
};

} // namespace rs
