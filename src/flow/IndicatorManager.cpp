#include "flow/IndicatorManager.h"

#include "flow/FlowBridge.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiImage.h"

namespace rs {

void IndicatorManager::Awake() {
    if (IndicatorManager* live = instance(); live && live != this)
        gameObject().world().Destroy(&gameObject());
    else
        instance_ = this;
    mainCamera_ = Camera::main();
    screenCenter_ =
        Vec3{static_cast<float>(Screen::width() / 2), static_cast<float>(Screen::height() / 2), 0.0f};
    canvasScaler_ = GetComponent<CanvasScaler>();
    ComputeScreenVariables();
    if (instance_ == this)
        FlowBridge::SubscribeFighterRemovals(*this, [this](Transform& target) { RemoveIndicator(target); });
}

void IndicatorManager::ComputeScreenVariables() {
    const std::string where = "IndicatorManager on " + gameObject().Path() + ": ";
    if (CanvasScaler* scaler = canvasScaler_.Get())
        refScreenResolution_ = scaler->referenceResolution;
    else
        Log::Error(where + "no CanvasScaler on the object; using the reference resolution 720 x 1280");
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    const float aspect = mainCamera_ ? mainCamera_->aspect() : width / height;
    const float rx = refScreenResolution_.x;
    const float ry = refScreenResolution_.y;
    if (!(rx > 0.0f && ry > 0.0f && aspect > 0.0f)) {
        Log::Error(where +
                   "the reference resolution and the screen must be above 0; arrows use screen pixels");
        screenResFactor_ = Vec2{1.0f};
        borderOffsetXY_ = Vec2{borderOffset};
        return;
    }
    screenResFactor_ = Vec2{(rx / ry) / aspect * (width / rx), height / ry};
    borderOffsetXY_ = Vec2{screenResFactor_.x * borderOffset, borderOffset * height / ry};
}

void IndicatorManager::AddIndicator(GameObject& target, Indicators indicator) {
    const std::string where = "IndicatorManager on " + gameObject().Path() + ": ";
    GameObject* original = nullptr;
    if (indicator == Indicators::Tower)
        original = towerArrow.Get();
    else if (indicator == Indicators::Bot)
        original = enemyArrow.Get();
    else {
        Log::Error(where + "no arrow kind " + std::to_string(static_cast<int>(indicator)) + " for " +
                   target.Path());
        return;
    }
    if (!original) {
        Log::Error(where + (indicator == Indicators::Tower ? "towerArrow" : "enemyArrow") +
                   " is not set; no arrow for " + target.Path());
        return;
    }
    World& world = gameObject().world();
    GameObject* copy = world.Instantiate(*original, Vec3{0.0f}, math::kIdentity);
    if (!copy)
        return;
    RectTransform* rect = copy->GetComponent<RectTransform>();
    if (!rect) {
        Log::Error(where + "the arrow template " + original->Path() + " has no RectTransform");
        world.Destroy(copy);
        return;
    }
    if (indicator == Indicators::Tower) {
        Transform* background = copy->transform().Find("Background");
        UiImage* image = background ? background->gameObject().GetComponent<UiImage>() : nullptr;
        if (image)
            image->color =
                FlowBridge::IsPlayerTower(target) ? playerTowerColorIndicator : EnemyTowerColorIndicator;
        else
            Log::Error(where + "the tower arrow has no child \"Background\" with an Image");
    }
    GameObject* parent = arrowsParentObj ? arrowsParentObj.Get() : &gameObject();
    copy->transform().SetParent(&parent->transform(), false);
    targetTransforms_.emplace_back(&target.transform());
    arrows_.emplace_back(rect, indicator);
}

void IndicatorManager::RemoveIndicator(const Transform& target) {
    for (size_t i = 0; i < targetTransforms_.size(); ++i) {
        if (targetTransforms_[i].Get() != &target)
            continue;
        if (RectTransform* arrow = arrows_[i].transform.Get())
            gameObject().world().Destroy(&arrow->gameObject());
        targetTransforms_.erase(targetTransforms_.begin() + static_cast<std::ptrdiff_t>(i));
        arrows_.erase(arrows_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

float IndicatorManager::ArrowAngle(const Vec3& p, const Vec3& centre) {
    const Vec3 v = math::Normalized(p - centre);
    const float angle = math::Angle(math::kUp, v);
    return v.x > 0.0f ? 360.0f - angle : angle;
}

void IndicatorManager::LateUpdate() {
    if (!mainCamera_)
        mainCamera_ = Camera::main();
    Camera* camera = mainCamera_.Get();
    if (!camera)
        return;
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    for (size_t i = 0; i < targetTransforms_.size();) {
        Transform* target = targetTransforms_[i].Get();
        RectTransform* arrow = arrows_[i].transform.Get();
        if (!target || !arrow) {
            // A target destroyed without unregistering (or an arrow removed by others): drop the pair.
            if (arrow)
                gameObject().world().Destroy(&arrow->gameObject());
            targetTransforms_.erase(targetTransforms_.begin() + static_cast<std::ptrdiff_t>(i));
            arrows_.erase(arrows_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Vec3 p = camera->WorldToScreenPoint(target->position());
        if (p.x > 0.0f && p.x < width && p.y > 0.0f && p.y < height) {
            arrow->gameObject().SetActive(false);
            ++i;
            continue;
        }
        if (p.z < 0.0f)
            p = -p;
        if (arrows_[i].indicator == Indicators::Bot)
            arrow->SetRotation(ArrowAngle(p, screenCenter_));
        const Vec2 margin = borderOffsetXY_;
        const float x = p.x <= margin.x ? margin.x : (p.x >= width - margin.x ? width - margin.x : p.x);
        const float y = p.y <= margin.y ? margin.y : (p.y >= height - margin.y ? height - margin.y : p.y);
        arrow->SetAnchoredPosition(Vec2{x / screenResFactor_.x, y / screenResFactor_.y});
        arrow->gameObject().SetActive(true);
        ++i;
    }
}

void IndicatorManager::OnDestroy() {
    for (const ArrowUI& arrow : arrows_) {
        if (RectTransform* rect = arrow.transform.Get())
            gameObject().world().Destroy(&rect->gameObject());
    }
    targetTransforms_.clear();
    arrows_.clear();
}

void IndicatorManager::Register(TypeBuilder<IndicatorManager>& type) {
    type.Field("arrowsParentObj", &IndicatorManager::arrowsParentObj)
        .Field("enemyArrow", &IndicatorManager::enemyArrow)
        .Field("towerArrow", &IndicatorManager::towerArrow)
        .Field("borderOffset", &IndicatorManager::borderOffset)
        .Field("playerTowerColorIndicator", &IndicatorManager::playerTowerColorIndicator)
        .Field("EnemyTowerColorIndicator", &IndicatorManager::EnemyTowerColorIndicator);
}

} // namespace rs
