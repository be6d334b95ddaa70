#include "platform/ui/UiSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiDrawWriter.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rs {

namespace {

bool GroupsAllowInteraction(const GameObject& object) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
        if (group != nullptr && group->enabled() && !group->interactable) {
            return false;
        }
    }
    return true;
}

uint32_t ControlId(const Selectable* control) {
    return control != nullptr ? static_cast<uint32_t>(control->GetInstanceID()) : 0u;
}

} // namespace

UiSystem::UiSystem(const std::string& regularFontPath, const std::string& boldFontPath) {
    regular_.Load(regularFontPath, Font::kRegularTextureId);
    bold_.Load(boldFontPath, Font::kBoldTextureId);
    textLayout_.SetFonts(&regular_, &bold_);
}

std::optional<UiCameraView> UiSystem::Camera() const {
    return cameraProvider_ ? cameraProvider_() : std::nullopt;
}

bool UiSystem::OnScreen(const UiElementLayout& root, const Vec2& screenSize) {
    if (!root.visible) {
        return false;
    }
    // The canvas rectangle's box on screen, grown on every side by its larger side: an element that
    // reaches a little past its canvas (a label above a bar) still counts.
    const Vec2 corners[4] = {
        root.rect.min, {root.rect.max.x, root.rect.min.y}, root.rect.max, {root.rect.min.x, root.rect.max.y}};
    Vec2 low = RectLayout::Apply(root.localToScreen, corners[0]);
    Vec2 high = low;
    for (const Vec2& corner : corners) {
        const Vec2 p = RectLayout::Apply(root.localToScreen, corner);
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    const Vec2 size = high - low;
    const float margin = std::max(size.x, size.y);
    return high.x + margin >= 0.0f && low.x - margin <= screenSize.x && high.y + margin >= 0.0f &&
           low.y - margin <= screenSize.y;
}

void UiSystem::Walk(const std::function<void(const Visit&)>& visitor) const {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return;
    }
    UiViewport viewport = UiViewport::Current();
    viewport.camera = Camera();
    // Kept from frame to frame: a steady interface allocates nothing here.
    std::vector<RootCanvas>& roots = rootsScratch_;
    roots.clear();
    engine->world().FindObjectsOfType(canvasScratch_);
    culledCanvases_ = 0;
    for (Canvas* canvas : canvasScratch_) {
        if (!canvas->enabled() || !canvas->IsRootCanvas()) {
            continue;
        }
        float depth = 0.0f;
        UiElementLayout layout = UiLayout::Root(*canvas, viewport);
        if (canvas->renderMode == CanvasRenderMode::WorldSpace) {
            // A world canvas off the screen (a health bar of a fighter out of view, or behind the
            // camera) is neither laid out nor drawn: nothing of it could be seen or pressed.
            if (!OnScreen(layout, viewport.screenSize)) {
                ++culledCanvases_;
                continue;
            }
            depth =
                UiLayout::WorldToScreen(*viewport.camera, viewport.screenSize, canvas->transform().position())
                    .z;
        }
        roots.push_back({canvas, layout, depth, roots.size()});
    }
    // Equal keys keep the order of creation (a plain sort with that as the last key: a stable sort
    // would take a buffer from the heap every frame).
    std::sort(roots.begin(), roots.end(), [](const RootCanvas& a, const RootCanvas& b) {
        const bool aWorld = a.canvas->renderMode == CanvasRenderMode::WorldSpace;
        const bool bWorld = b.canvas->renderMode == CanvasRenderMode::WorldSpace;
        if (aWorld != bWorld) {
            return aWorld;
        }
        if (aWorld) {
            if (a.depth != b.depth) {
                return a.depth > b.depth;
            }
        } else if (a.canvas->sortingOrder != b.canvas->sortingOrder) {
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        }
        return a.order < b.order;
    });
    for (const RootCanvas& root : roots) {
        WalkObject(root.canvas->gameObject(), root.layout, Visit{}, visitor);
    }
}

void UiSystem::WalkObject(GameObject& object, const UiElementLayout& layout, Visit context,
                          const std::function<void(const Visit&)>& visitor) const {
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group != nullptr && group->enabled()) {
        context.alpha *= group->alpha;
        context.interactable = context.interactable && group->interactable;
        context.blocksRaycasts = context.blocksRaycasts && group->blocksRaycasts;
    }
    context.object = &object;
    context.layout = layout;
    visitor(context);
    for (const Transform* child : object.transform().children()) {
        GameObject& childObject = child->gameObject();
        if (childObject.activeInHierarchy()) {
            WalkObject(childObject, UiLayout::Child(layout, childObject), context, visitor);
        }
    }
}

void UiSystem::Build(UiDrawList& out) const {
    UiDrawWriter writer(out);
    for (const Font* font : {&regular_, &bold_}) {
        if (font->IsLoaded()) {
            writer.AddSolidTexture(font->TextureId(), font->SolidUv());
        }
    }
    Walk([&](const Visit& visit) {
        if (!visit.layout.visible || visit.alpha <= 0.0f) {
            return;
        }
        writer.SetTransform(visit.layout.localToScreen);
        writer.SetTint({1.0f, 1.0f, 1.0f, visit.alpha});
        if (const UiImage* image = visit.object->GetComponent<UiImage>();
            image != nullptr && image->enabled()) {
            ShapeStyle style = image->Style();
            for (const auto& [from, to] : colourSwaps_) {
                constexpr float kHalfStep = 0.5f / 255.0f;
                if (std::abs(style.color.r - from.r) <= kHalfStep &&
                    std::abs(style.color.g - from.g) <= kHalfStep &&
                    std::abs(style.color.b - from.b) <= kHalfStep) {
                    style.color = Vec4{to.r, to.g, to.b, style.color.a};
                    break;
                }
            }
            if (const Selectable* control = visit.object->GetComponent<Selectable>();
                control != nullptr && control->enabled()) {
                style.color *= control->CurrentTint(visit.interactable);
            }
            UiShapes::Draw(writer, visit.layout.rect, style);
        }
        if (const UiText* text = visit.object->GetComponent<UiText>();
            text != nullptr && text->enabled() && !text->text.empty()) {
            const TextSettings settings = text->Settings();
            if (text->outlineWidth > 0.0f) {
                // The rim: the text laid out eight times around its place, in the outline's colour.
                TextSettings rim = settings;
                rim.color = Vec4(Vec3(text->outlineColor), text->outlineColor.a * settings.color.a);
                const float w = text->outlineWidth;
                const Vec2 offsets[] = {{-w, 0.0f}, {w, 0.0f}, {0.0f, -w}, {0.0f, w},
                                        {-w, -w},   {w, -w},   {-w, w},    {w, w}};
                for (const Vec2& offset : offsets) {
                    UiRect shifted = visit.layout.rect;
                    shifted.min += offset;
                    shifted.max += offset;
                    textLayout_.Layout(text->text, shifted, rim, &writer);
                }
            }
            textLayout_.Layout(text->text, visit.layout.rect, settings, &writer);
        }
    });
}

Selectable* UiSystem::ControlAt(const Vec2& screenPoint) const {
    GameObject* topmost = nullptr;
    Walk([&](const Visit& visit) {
        if (!visit.layout.visible || !visit.blocksRaycasts) {
            return;
        }
        const UiImage* image = visit.object->GetComponent<UiImage>();
        const UiText* text = visit.object->GetComponent<UiText>();
        const bool target = (image != nullptr && image->enabled() && image->raycastTarget) ||
                            (text != nullptr && text->enabled() && text->raycastTarget);
        if (target && RectLayout::Contains(visit.layout.localToScreen, visit.layout.rect, screenPoint)) {
            topmost = visit.object;
        }
    });
    if (topmost == nullptr) {
        return nullptr;
    }
    for (Transform* t = &topmost->transform(); t != nullptr; t = t->parent()) {
        GameObject& object = t->gameObject();
        if (Selectable* control = object.GetComponent<Selectable>();
            control != nullptr && control->enabled()) {
            return control->interactable && GroupsAllowInteraction(object) ? control : nullptr;
        }
        if (const Canvas* canvas = object.GetComponent<Canvas>();
            canvas != nullptr && canvas->IsRootCanvas()) {
            break;
        }
    }
    return nullptr;
}

void UiSystem::Frame() {
    // A control that went away, or can no longer be used, lets go of the press without a click.
    if (router_.Captured() != 0) {
        Selectable* control = captured_.Get();
        if (control == nullptr || !control->isActiveAndEnabled() || !control->interactable) {
            if (control != nullptr) {
                control->OnPointerCancel();
            }
            router_.Cancel();
            captured_.Reset();
        }
    }
    // A press the system took away (focus lost, the application paused) clicks nothing.
    if (router_.Captured() != 0 && Input::GetMouseButtonUp(0) &&
        Input::GetTouch(0).phase == TouchPhase::Canceled) {
        if (Selectable* control = captured_.Get()) {
            control->OnPointerCancel();
        }
        router_.Cancel();
        captured_.Reset();
    }
    const bool down = Input::GetMouseButton(0);
    const Vec2 position = Input::mousePosition();
    // A press held off by a new screen captures no control for its whole duration.
    const auto hitTest = [this](const Vec2& p) {
        return Input::PressHeldOff() ? 0u : ControlId(ControlAt(p));
    };
    for (const UiPointerEvent& event : router_.Update(down, position, hitTest)) {
        switch (event.kind) {
        case UiPointerEvent::Kind::Press:
            captured_ = ControlAt(event.position);
            if (Selectable* control = captured_.Get()) {
                control->OnPointerDown(event.position);
            }
            break;
        case UiPointerEvent::Kind::Drag:
            if (Selectable* control = captured_.Get()) {
                control->OnPointerDrag(event.position);
            }
            break;
        case UiPointerEvent::Kind::Release:
            if (Selectable* control = captured_.Get()) {
                captured_.Reset();
                control->OnPointerUp(event.position, event.inside);
            }
            break;
        }
    }
}

void UiSystem::LateFrame() {
    drawList_.Clear();
    Build(drawList_);
}

void UiSystem::OnSceneUnloading() {
    router_.Cancel();
    captured_.Reset();
}

std::optional<Vec2> UiSystem::PressPoint(const std::string& objectPath) const {
    Engine* engine = Engine::Current();
    GameObject* object = engine != nullptr ? engine->world().Find(objectPath) : nullptr;
    if (object == nullptr) {
        return std::nullopt;
    }
    UiViewport viewport = UiViewport::Current();
    viewport.camera = Camera();
    const auto layout = UiLayout::Of(*object, viewport);
    if (!layout || !layout->visible) {
        return std::nullopt;
    }
    return RectLayout::Apply(layout->localToScreen, layout->rect.Center());
}

} // namespace rs
