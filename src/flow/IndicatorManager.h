#pragma once

#include "flow/ArrowUI.h"
#include "flow/Indicators.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiRect.h"

#include <vector>

namespace rs {

// Keeps one arrow on the screen canvas for every registered bot and tower. An arrow is hidden while
// its target is strictly inside the screen; otherwise it sits at the nearest point of the margin
// `borderOffset` (canvas units) along the border, and bot arrows turn to point from the screen
// centre toward the target (0° up, 90° left, 180° down, 270° right). Tower arrows are coloured once,
// when made: `playerTowerColorIndicator` when the tower's owner template is tagged "Player",
// otherwise `EnemyTowerColorIndicator`, on the image of the arrow's child "Background".
//
// Lives on the screen canvas object (with its CanvasScaler). The screen variables follow the screen:
// they are computed when the component is created and again whenever the screen's size changes, from
// the scaler's own factor (screen pixels per canvas unit). Arrows stay inside the rectangle of
// `arrowsParentObj` (the whole screen, or the part of it clear of the HUD and the safe area, as the
// canvas data lays it out) less the margin, and arrows on the same edge are spread along it so that
// they never cover each other. Arrows also keep clear of the HUD pieces of `keepClearOf` that reach
// into that rectangle (held sideways, the arrows' rectangle is the whole screen, and the level label,
// pause button and cash counter sit inside it): the side edges stop below them and the top edge is
// cut into the spans between them. Arrow rectangles should be anchored at their parent's lower-left
// corner. The arrows are placed in LateUpdate, from the targets' final positions of the frame.
class IndicatorManager : public Component {
public:
    Ref<GameObject> arrowsParentObj;
    Ref<GameObject> enemyArrow;
    Ref<GameObject> towerArrow;
    float borderOffset = 25.0f;
    Vec4 playerTowerColorIndicator{0.2f, 0.55f, 1.0f, 1.0f};
    Vec4 EnemyTowerColorIndicator{1.0f, 0.25f, 0.2f, 1.0f};
    std::vector<Ref<GameObject>> keepClearOf;
    Ref<GameObject> finishArrow; // the open finish's arrow; it turns towards the finish as a bot's does

    // The first live arrow manager; nullptr when there is none.
    static IndicatorManager* instance() { return instance_.Get(); }

    // Creates an arrow for `target` (a bot's or tower's root object). A second registration gives a
    // second arrow. A missing template is logged and nothing is registered.
    void AddIndicator(GameObject& target, Indicators indicator);
    // Destroys the first arrow registered for `target` and unregisters it; nothing when it has none.
    // Call it before the target's object is destroyed.
    void RemoveIndicator(const Transform& target);
    void RemoveIndicator(const GameObject& target) { RemoveIndicator(target.transform()); }

    // State, for tests and tools.
    const std::vector<ArrowUI>& arrows() const { return arrows_; }
    size_t ArrowCount() const { return arrows_.size(); }
    Vec3 screenCenter() const { return screenCenter_; }
    Vec2 screenResFactor() const { return screenResFactor_; }
    Vec2 borderOffsetXY() const { return borderOffsetXY_; }

    // The arrow angle in degrees (0…360) for a screen point `p` relative to `centre` (depth included).
    static float ArrowAngle(const Vec3& p, const Vec3& centre);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    static void Register(TypeBuilder<IndicatorManager>& type);

private:
    void ComputeScreenVariables();
    // The rectangle arrows live in, in screen pixels.
    UiRect ArrowArea() const;

    static inline Ref<IndicatorManager> instance_;
    Ref<Camera> mainCamera_;
    std::vector<Ref<Transform>> targetTransforms_;
    std::vector<ArrowUI> arrows_;
    Vec3 screenCenter_{0.0f};
    Vec2 refScreenResolution_{720.0f, 1280.0f};
    Vec2 screenResFactor_{1.0f};
    Vec2 borderOffsetXY_{0.0f};
    Vec2 computedFor_{0.0f}; // the screen size the variables were computed for
    Ref<CanvasScaler> canvasScaler_;
};

} // namespace rs
