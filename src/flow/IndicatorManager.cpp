/*
 * Keeps one arrow for each added target and shows it at the edge of the arrow area while the
 * target is off screen. AddIndicator and RemoveIndicator maintain two parallel lists,
 * targetTransforms_ and arrows_, in which equal indices belong together. Every frame LateUpdate
 * projects the targets, assigns the off-screen ones to one of four edges, spreads them apart and
 * around HUD pieces, and only then writes positions. It works in screen pixels and converts to
 * canvas units at the end with the factor cached by ComputeScreenVariables.
 */
#include "flow/IndicatorManager.h"

#include "flow/FlowBridge.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

#include <algorithm>
#include <limits>

namespace rs {

// The first live instance wins. A later one destroys its own object but still runs the rest of
// this method, so the last check keeps it from subscribing to fighter removals.
void IndicatorManager::Awake() {
    if (IndicatorManager* live = instance(); live && live != this)
        gameObject().world().Destroy(&gameObject());
    else
        instance_ = this;
    mainCamera_ = Camera::main();
    canvasScaler_ = GetComponent<CanvasScaler>();
    ComputeScreenVariables();
    if (instance_ == this)
        FlowBridge::SubscribeFighterRemovals(*this, [this](Transform& target) { RemoveIndicator(target); });
}

void IndicatorManager::ComputeScreenVariables() {
    const std::string where = "IndicatorManager on " + gameObject().Path() + ": ";
    CanvasScaler* scaler = canvasScaler_.Get();
    // The resolution is read again at each calculation. A missing scaler is logged only while
    // computedFor_ is still zero, so later screen changes do not repeat the message.
    if (scaler)
        refScreenResolution_ = scaler->referenceResolution;
    else if (computedFor_ == Vec2{0.0f})
        Log::Error(where + "no CanvasScaler on the object; using the reference resolution 720 x 1280");
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    // LateUpdate compares this size with the current screen and recalculates on a difference. It
    // is stored before the early return below; otherwise a bad reference resolution would log its
    // error every frame.
    computedFor_ = Vec2{width, height};
    screenCenter_ =
        Vec3{static_cast<float>(Screen::width() / 2), static_cast<float>(Screen::height() / 2), 0.0f};
    // Written as a negated "above 0" test so that NaN is caught as well.
    if (!(refScreenResolution_.x > 0.0f && refScreenResolution_.y > 0.0f)) {
        Log::Error(where +
                   "the reference resolution and the screen must be above 0; arrows use screen pixels");
        // A factor of 1 makes canvas units equal to pixels and keeps LateUpdate from dividing by
        // zero.
        screenResFactor_ = Vec2{1.0f};
        borderOffsetXY_ = Vec2{borderOffset};
        return;
    }
    // Screen pixels per canvas unit, as the canvas itself is scaled (with the height-matching scaler
    // both are screen height ÷ reference height).
    CanvasScaleSettings settings;
    if (scaler)
        settings = scaler->Settings();
    else
        settings.referenceResolution = refScreenResolution_;
    // With height matching, a reference height of 1280 and a screen 1920 pixels high, the factor
    // is 1.5, and a borderOffset of 40 becomes 60 pixels.
    const float factor = CanvasScalerMath::ScaleFactor({width, height}, settings);
    screenResFactor_ = Vec2{factor};
    borderOffsetXY_ = Vec2{screenResFactor_.x * borderOffset, screenResFactor_.y * borderOffset};
}

// The arrows' parent rectangle in screen pixels. The whole screen stands in when the parent is
// unset, inactive, without a RectTransform or of no size.
UiRect IndicatorManager::ArrowArea() const {
    const UiRect screen{Vec2{0.0f}, computedFor_};
    GameObject* parent = arrowsParentObj.Get();
    RectTransform* rect = parent ? parent->GetComponent<RectTransform>() : nullptr;
    if (!rect || !parent->activeInHierarchy())
        return screen;
    const UiRect area = rect->screenRect();
    return area.Width() > 0.0f && area.Height() > 0.0f ? area : screen;
}

// The lists are extended only at the very end, so every early return leaves them unchanged.
// Targets are not checked for duplicates: adding one twice gives it two arrows.
void IndicatorManager::AddIndicator(GameObject& target, Indicators indicator) {
    const std::string where = "IndicatorManager on " + gameObject().Path() + ": ";
    GameObject* original = nullptr;
    if (indicator == Indicators::Tower)
        original = towerArrow.Get();
    else if (indicator == Indicators::Bot)
        original = enemyArrow.Get();
    else if (indicator == Indicators::Finish)
        original = finishArrow.Get();
    else {
        Log::Error(where + "no arrow kind " + std::to_string(static_cast<int>(indicator)) + " for " +
                   target.Path());
        return;
    }
    if (!original) {
        Log::Error(where +
                   (indicator == Indicators::Tower    ? "towerArrow"
                    : indicator == Indicators::Finish ? "finishArrow"
                                                      : "enemyArrow") +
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
        // Only tower arrows are tinted by side. If the background is missing, the error is logged
        // and the arrow is still added in its template colour.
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
    // Both lists must grow and shrink together, because arrows_[i] is found by the index of its
    // target.
    targetTransforms_.emplace_back(&target.transform());
    arrows_.emplace_back(rect, indicator);
}

// Matches by address only and drops the first pair found; an unknown target changes nothing. This
// is also the handler for fighter removals subscribed in Awake.
void IndicatorManager::RemoveIndicator(const Transform& target) {
    for (size_t i = 0; i < targetTransforms_.size(); ++i) {
        if (targetTransforms_[i].Get() != &target)
            continue;
        // The arrow may already have been destroyed elsewhere; its pair is erased all the same.
        if (RectTransform* arrow = arrows_[i].transform.Get())
            gameObject().world().Destroy(&arrow->gameObject());
        targetTransforms_.erase(targetTransforms_.begin() + static_cast<std::ptrdiff_t>(i));
        arrows_.erase(arrows_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

// math::Angle has no sign, so points right of the centre are mirrored to give a full turn. At the
// centre's own z, a point straight to the left gives 90 and one straight to the right 360 - 90 =
// 270.
float IndicatorManager::ArrowAngle(const Vec3& p, const Vec3& centre) {
    const Vec3 v = math::Normalized(p - centre);
    const float angle = math::Angle(math::kUp, v);
    return v.x > 0.0f ? 360.0f - angle : angle;
}

namespace {

// Spreads positions along one edge so that neighbours are at least `gap` apart, inside [lo, hi]
// (when they cannot all fit, they share the edge evenly). `items` holds (position, arrow index).
void SpreadAlongEdge(std::vector<std::pair<float, size_t>>& items, float gap, float lo, float hi) {
    // Also guards the divisions and size() - 1 below.
    if (items.size() < 2)
        return;
    std::sort(items.begin(), items.end());
    const float needed = gap * static_cast<float>(items.size() - 1);
    // Three arrows with a gap of 60 need 120; on an edge 100 long they get a step of 50 and stand
    // at lo, lo + 50 and lo + 100.
    if (needed > hi - lo) {
        const float step = items.size() > 1 ? (hi - lo) / static_cast<float>(items.size() - 1) : 0.0f;
        for (size_t k = 0; k < items.size(); ++k)
            items[k].first = lo + step * static_cast<float>(k);
        return;
    }
    // The first pass pushes neighbours up, the second pushes them back from hi. With a gap of 60
    // in [0, 200], 100, 150, 190 become 100, 160, 220; the last is cut to 200, and the way back
    // gives 80, 140, 200. Since the needed length fits and the input starts within the range,
    // nothing falls below lo.
    for (size_t k = 1; k < items.size(); ++k)
        items[k].first = std::max(items[k].first, items[k - 1].first + gap);
    items.back().first = std::min(items.back().first, hi);
    // The decrement sits in the test, so k runs from the last but one down to 0 without the
    // unsigned index wrapping inside the loop.
    for (size_t k = items.size() - 1; k-- > 0;)
        items[k].first = std::min(items[k].first, items[k + 1].first - gap);
}

} // namespace

void IndicatorManager::LateUpdate() {
    if (!mainCamera_)
        mainCamera_ = Camera::main();
    Camera* camera = mainCamera_.Get();
    if (!camera)
        return;
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    if (computedFor_ != Vec2{width, height})
        ComputeScreenVariables();
    const UiRect area = ArrowArea();
    const Vec2 margin = borderOffsetXY_;
    const Vec2 lo = area.min + margin;
    // Keeps hi from falling below lo when the margins exceed the area: 100 wide with margins of 60
    // gives lo 60 and hi 60, not 40.
    const Vec2 hi = glm::max(area.max - margin, lo);
    // Arrows shown this frame, with the edge they sit on: 0 left, 1 right, 2 bottom, 3 top.
    std::vector<std::pair<float, size_t>> edges[4];
    std::vector<Vec2> placed(arrows_.size(), Vec2{0.0f});
    // One gap serves all edges, set by the largest arrow shown: 40 x 60 canvas units at a factor
    // of 1.5 give 1.5 * 60 * 1.5 = 135 pixels.
    float gap = 0.0f;
    // The index advances in the body only, because erasing a pair moves the next one into slot i.
    for (size_t i = 0; i < targetTransforms_.size();) {
        Transform* target = targetTransforms_[i].Get();
        RectTransform* arrow = arrows_[i].transform.Get();
        if (!target || !arrow) {
            // A target destroyed without unregistering (or an arrow removed by others): drop the pair.
            if (arrow)
                gameObject().world().Destroy(&arrow->gameObject());
            targetTransforms_.erase(targetTransforms_.begin() + static_cast<std::ptrdiff_t>(i));
            arrows_.erase(arrows_.begin() + static_cast<std::ptrdiff_t>(i));
            // `placed` was sized before the loop, so it must lose the same slot to stay aligned
            // with arrows_.
            placed.erase(placed.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Vec3 p = camera->WorldToScreenPoint(target->position());
        if (p.x > 0.0f && p.x < width && p.y > 0.0f && p.y < height) {
            // A hidden arrow joins no edge, and the last loop skips it by its inactive state.
            arrow->gameObject().SetActive(false);
            ++i;
            continue;
        }
        // A negative z marks a point behind the camera. Negating the whole vector swaps its side:
        // (900, -300, -5) becomes (-900, 300, 5) and is then clamped to the left.
        if (p.z < 0.0f)
            p = -p;
        if (arrows_[i].indicator != Indicators::Tower)
            arrow->SetRotation(ArrowAngle(p, screenCenter_));
        // Clamping assigns the bound itself, so the exact float comparisons with lo and hi below
        // are reliable. The x tests come first, which gives corner points to the side edges.
        const float x = p.x <= lo.x ? lo.x : (p.x >= hi.x ? hi.x : p.x);
        const float y = p.y <= lo.y ? lo.y : (p.y >= hi.y ? hi.y : p.y);
        placed[i] = Vec2{x, y};
        if (x == lo.x)
            edges[0].emplace_back(y, i);
        else if (x == hi.x)
            edges[1].emplace_back(y, i);
        else if (y == lo.y)
            edges[2].emplace_back(x, i);
        else
            edges[3].emplace_back(x, i);
        // Room for a turned arrow (its diagonal) and a little air.
        gap = std::max(gap, 1.5f * std::max(arrow->sizeDelta.x, arrow->sizeDelta.y) * screenResFactor_.x);
        arrow->gameObject().SetActive(true);
        ++i;
    }
    // HUD pieces inside the area: each side edge stops below those in its column, and the top edge
    // runs only in the spans between those on its row.
    std::vector<UiRect> clear;
    for (const Ref<GameObject>& piece : keepClearOf) {
        GameObject* object = piece.Get();
        RectTransform* rect = object != nullptr ? object->GetComponent<RectTransform>() : nullptr;
        if (rect != nullptr && object->activeInHierarchy())
            clear.push_back(rect->screenRect());
    }
    const float half = 0.5f * gap;
    float sideTop[2] = {hi.y, hi.y};
    for (const UiRect& r : clear) {
        for (int e = 0; e < 2; ++e) {
            const float x = e == 0 ? lo.x : hi.x;
            // A piece counts when it comes within half a gap of the edge's line. With a gap of 100
            // and a piece starting at y = 1700, that side ends at 1650. The limit at lo.y keeps
            // the span from turning inside out.
            if (r.min.x < x + half && r.max.x > x - half && r.max.y > lo.y)
                sideTop[e] = std::max(lo.y, std::min(sideTop[e], r.min.y - half));
        }
    }
    for (int e = 0; e < 4; ++e) {
        const bool vertical = e < 2;
        // The corners belong to the side edges; the top and bottom keep clear of them.
        const float from = vertical ? lo.y : std::min(lo.x + gap, 0.5f * (lo.x + hi.x));
        // Stopping at the middle keeps from <= to in a narrow area: with lo 40, hi 200 and a gap
        // of 100, both ends become 120 instead of 140 and 100.
        const float to = vertical ? sideTop[e] : std::max(hi.x - gap, 0.5f * (lo.x + hi.x));
        std::vector<std::pair<float, float>> spans{{from, to}};
        if (e == 3) {
            for (const UiRect& r : clear) {
                if (!(r.min.y < hi.y + half && r.max.y > hi.y - half))
                    continue;
                std::vector<std::pair<float, float>> cut;
                for (const auto& [a, b] : spans) {
                    // Each piece splits the spans around itself, widened by half a gap. With half
                    // = 50, a piece from 400 to 500 turns 100..1000 into 100..350 and 550..1000.
                    if (r.min.x - half > a)
                        cut.emplace_back(a, std::min(b, r.min.x - half));
                    if (r.max.x + half < b)
                        cut.emplace_back(std::max(a, r.max.x + half), b);
                }
                // If the pieces would leave no room at all, the former spans stay, so there is
                // always one to choose from below.
                if (!cut.empty())
                    spans = cut;
            }
        }
        // Each arrow goes to the span nearest to it, and spreads there.
        std::vector<std::vector<std::pair<float, size_t>>> bySpan(spans.size());
        for (const auto& item : edges[e]) {
            size_t best = 0;
            float bestDistance = std::numeric_limits<float>::max();
            for (size_t k = 0; k < spans.size(); ++k) {
                // The distance is 0 inside a span. An arrow at 420 between 100..350 and 550..1000
                // is 70 and 130 away, so it goes to the first and starts at 350; a tie keeps the
                // earlier span.
                const float d =
                    std::abs(std::clamp(item.first, spans[k].first, spans[k].second) - item.first);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            bySpan[best].emplace_back(std::clamp(item.first, spans[best].first, spans[best].second),
                                      item.second);
        }
        for (size_t k = 0; k < spans.size(); ++k) {
            // Spreading changes only the coordinate along the edge; the other one keeps its
            // clamped value in `placed`.
            SpreadAlongEdge(bySpan[k], gap, spans[k].first, spans[k].second);
            for (const auto& [along, index] : bySpan[k])
                (vertical ? placed[index].y : placed[index].x) = along;
        }
    }
    for (size_t i = 0; i < arrows_.size(); ++i) {
        RectTransform* arrow = arrows_[i].transform.Get();
        if (!arrow || !arrow->gameObject().activeSelf())
            continue;
        // Measured from the area's lower corner, then divided into canvas units: 960 pixels at a
        // factor of 1.5 become 640.
        const Vec2 local = placed[i] - area.min;
        arrow->SetAnchoredPosition(Vec2{local.x / screenResFactor_.x, local.y / screenResFactor_.y});
    }
}

void IndicatorManager::OnDestroy() {
    // The arrows may hang under arrowsParentObj, outside this object, so they are destroyed one by
    // one here.
    for (const ArrowUI& arrow : arrows_) {
        if (RectTransform* rect = arrow.transform.Get())
            gameObject().world().Destroy(&rect->gameObject());
    }
    targetTransforms_.clear();
    arrows_.clear();
}

void IndicatorManager::Register(TypeBuilder<IndicatorManager>& type) {
    type.Field("arrowsParentObj", &IndicatorManager::arrowsParentObj,
               "The canvas object the off-screen arrows are placed under.")
        .Field("enemyArrow", &IndicatorManager::enemyArrow, "The bot arrow template.")
        .Field("towerArrow", &IndicatorManager::towerArrow, "The tower arrow template.")
        .Field("borderOffset", &IndicatorManager::borderOffset,
               "Canvas units between an arrow and the screen edge; 10 to 60.", {0})
        .Field("playerTowerColorIndicator", &IndicatorManager::playerTowerColorIndicator,
               "Colour of the player's tower arrow.")
        .Field("EnemyTowerColorIndicator", &IndicatorManager::EnemyTowerColorIndicator,
               "Colour of the enemy tower arrows.")
        .Field("keepClearOf", &IndicatorManager::keepClearOf,
               "HUD rectangles the arrows keep out of (level label, progress bar, pause button, cash).")
        .Field("finishArrow", &IndicatorManager::finishArrow,
               "The arrow template that points to the open finish.");
}

} // namespace rs
