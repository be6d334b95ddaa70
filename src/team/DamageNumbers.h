#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"

#include <vector>

namespace rs {

// Damage that floats up from a fighter as a number ("-10"), one of a small pool of world labels: the
// direct children of its object, each a world canvas with a Text below it. Show takes the label shown
// longest ago (so a battle never has more numbers on screen than labels, nor more draw calls), places
// it above the fighter and lets it rise and fade for `lifetime` seconds. A squad member's damage is
// shown in `squadColor`, a bot's in `botColor`. The enabled instance is found through instance().
class DamageNumbers : public Component {
public:
    float lifetime = 0.7f;
    float riseSpeed = 1.6f;
    // Above the fighter's position, where the number first shows.
    float height = 2.4f;
    Vec4 squadColor{1.0f, 0.3f, 0.25f, 1.0f};
    Vec4 botColor{1.0f, 0.95f, 0.55f, 1.0f};

    void Show(const Vec3& fighterPosition, int amount, bool squadHurt);
    static DamageNumbers* instance();

    // Labels currently rising (tests and the tuning panel).
    int Showing() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Register(TypeBuilder<DamageNumbers>& type);

private:
    struct Label {
        GameObject* object = nullptr;
        float age = 0.0f;
        Vec3 at{0.0f};
        Vec4 color{1.0f};
    };
    void Collect();

    std::vector<Label> labels_;
    std::size_t next_ = 0;
};

} // namespace rs
