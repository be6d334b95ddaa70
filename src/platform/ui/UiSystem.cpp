#include "platform/ui/UiSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FaceCamera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiDrawWriter.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace rs {

namespace {

// One enabled group with interactable off, on the object or an ancestor, is enough to refuse; no
// other group can allow it again.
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

// Appends the bytes of a plain value (floats, vectors, matrices, integers) to a state record.
template <typename T> void Put(std::vector<std::byte>& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

void PutFlag(std::vector<std::byte>& out, bool flag) {
    out.push_back(flag ? std::byte{1} : std::byte{0});
}

void PutRect(std::vector<std::byte>& out, const UiRect& rect) {
    Put(out, rect.min);
    Put(out, rect.max);
}

void PutImage(const UiImage& image, std::vector<std::byte>& out) {
    const ShapeStyle style = image.Style();
    Put(out, static_cast<int>(style.kind));
    Put(out, style.color);
    Put(out, style.cornerRadius);
    Put(out, style.ringInnerRatio);
    Put(out, static_cast<int>(style.fill.method));
    Put(out, style.fill.amount);
}

void PutText(const UiText& text, std::vector<std::byte>& out) {
    const TextSettings settings = text.Settings();
    Put(out, settings.fontSize);
    Put(out, settings.color);
    Put(out, static_cast<int>(settings.alignment));
    PutFlag(out, settings.bold);
    PutFlag(out, settings.richText);
    PutFlag(out, settings.wordWrap);
    Put(out, static_cast<int>(settings.verticalOverflow));
    Put(out, settings.lineSpacing);
    Put(out, text.outlineColor);
    Put(out, text.outlineWidth);
    Put(out, text.text.size());
    const size_t at = out.size();
    out.resize(at + text.text.size());
    std::memcpy(out.data() + at, text.text.data(), text.text.size());
}

void PutRectTransform(const RectTransform& rect, std::vector<std::byte>& out) {
    Put(out, rect.anchorMin);
    Put(out, rect.anchorMax);
    Put(out, rect.pivot);
    Put(out, rect.sizeDelta);
    Put(out, rect.portraitAnchoredPosition());
    PutFlag(out, rect.insideSafeArea);
    PutFlag(out, rect.useLandscapePlacement);
    if (rect.useLandscapePlacement) {
        Put(out, rect.landscapeAnchorMin);
        Put(out, rect.landscapeAnchorMax);
        Put(out, rect.landscapePivot);
        Put(out, rect.landscapeAnchoredPosition);
        Put(out, rect.landscapeSizeDelta);
    }
}

// The first part of a kind under an object (the one the layout reads): its kind's mark, whether it
// is on and, when on, its state; later parts of the same kind are left out.
template <typename Part, typename PutState>
void PutFirstPart(bool& seen, char mark, const Component& part, std::vector<std::byte>& out, PutState put) {
    if (!seen) {
        out.push_back(static_cast<std::byte>(mark));
        PutFlag(out, part.enabled());
        if (part.enabled()) {
            put(static_cast<const Part&>(part));
        }
    }
    seen = true;
}

// Everything under `object` (itself included) that what it draws follows from; false on a control.
// The layout reads the first component of each kind, as GetComponent finds it: one pass over the
// components compares exact types (none of these kinds is derived from), and only components of
// other kinds are asked whether they are a control.
bool PutObjectState(const GameObject& object, std::vector<std::byte>& out) {
    Put(out, object.GetInstanceID());
    const Transform& transform = object.transform();
    Put(out, transform.localPosition());
    Put(out, transform.localRotation());
    Put(out, transform.localScale());
    bool image = false;
    bool text = false;
    bool group = false;
    bool rect = false;
    for (const auto& component : object.components()) {
        const Component& part = *component;
        const std::type_info& type = typeid(part);
        // Each part starts with its kind's mark, so that a part appearing or going away counts.
        if (type == typeid(UiImage)) {
            PutFirstPart<UiImage>(image, 'I', part, out, [&](const UiImage& i) { PutImage(i, out); });
        } else if (type == typeid(UiText)) {
            PutFirstPart<UiText>(text, 'T', part, out, [&](const UiText& t) { PutText(t, out); });
        } else if (type == typeid(CanvasGroup)) {
            PutFirstPart<CanvasGroup>(group, 'G', part, out,
                                      [&](const CanvasGroup& g) { Put(out, g.alpha); });
        } else if (type == typeid(RectTransform)) {
            if (!rect) {
                out.push_back(std::byte{'R'});
                PutRectTransform(static_cast<const RectTransform&>(*component), out);
            }
            rect = true;
        } else if (type == typeid(Canvas) || type == typeid(FaceCamera)) {
            // Placed by the transform and the canvas's projection, both compared already.
        } else if (const auto* control = dynamic_cast<const Selectable*>(component.get());
                   control != nullptr && control->enabled()) {
            return false;
        }
    }
    for (const Transform* child : transform.children()) {
        const GameObject& childObject = child->gameObject();
        if (childObject.activeInHierarchy() && !PutObjectState(childObject, out)) {
            return false;
        }
    }
    // The end of this object's children, so that two trees of the same objects in another shape differ.
    Put(out, int32_t{-1});
    return true;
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
    // A box of 100 by 20 pixels gets a margin of 100: with its right edge at x = -80 it still
    // counts (-80 + 100 = 20), at x = -120 it is culled.
    const float margin = std::max(size.x, size.y);
    return high.x + margin >= 0.0f && low.x - margin <= screenSize.x && high.y + margin >= 0.0f &&
           low.y - margin <= screenSize.y;
}

void UiSystem::CollectRoots() const {
    rootsScratch_.clear();
    culledCanvases_ = 0;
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
}

void UiSystem::Walk(const std::function<void(const Visit&)>& visitor) const {
    CollectRoots();
    for (const RootCanvas& root : rootsScratch_) {
        WalkObject(root.canvas->gameObject(), root.layout, Visit{}, visitor);
    }
}

void UiSystem::PlaceState(const RootCanvas& root, const UiDrawList& list, std::vector<std::byte>& out) const {
    out.clear();
    PutRect(out, root.layout.rect);
    Put(out, root.layout.localToScreen);
    PutFlag(out, root.layout.visible);
    PutRect(out, root.layout.safeArea);
    PutFlag(out, root.layout.landscape);
    // A solid shape continues the run before it when that run's texture has a solid texel, so what a
    // canvas writes depends on the last run before it.
    PutFlag(out, !list.commands.empty());
    if (!list.commands.empty()) {
        Put(out, list.commands.back().textureId);
        Put(out, list.commands.back().clip);
    }
}

// `context` is a copy, so what a group changes reaches its descendants but not its siblings. Two
// nested groups of alpha 0.5 give 0.25, and a flag turned off stays off further down.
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
    if (colourSwaps_ != cachedSwaps_) {
        canvasCaches_.clear();
        cachedSwaps_ = colourSwaps_;
    }
    ++buildCount_;
    laidOutWorldCanvases_ = 0;
    CollectRoots();
    const auto draw = [&](const Visit& visit) { Draw(writer, visit); };
    for (const RootCanvas& root : rootsScratch_) {
        if (root.canvas->renderMode != CanvasRenderMode::WorldSpace) {
            WalkObject(root.canvas->gameObject(), root.layout, Visit{}, draw);
            continue;
        }
        CanvasDrawCache& cache = canvasCaches_[root.canvas->GetInstanceID()];
        cache.usedInBuild = buildCount_;
        const auto firstVertex = static_cast<uint32_t>(out.vertices.size());
        PlaceState(root, out, stateScratch_);
        const size_t placeBytes = stateScratch_.size();
        const bool placed = cache.state.size() >= placeBytes &&
                            std::equal(stateScratch_.begin(), stateScratch_.end(), cache.state.begin());
        // A canvas that moved on the screen (nearly every bar while the camera moves) is drawn afresh
        // without looking at its elements; they are recorded once it stands still.
        const bool complete =
            placed && cache.complete && PutObjectState(root.canvas->gameObject(), stateScratch_);
        if (!complete) {
            ++laidOutWorldCanvases_;
            stateScratch_.resize(placeBytes);
            std::swap(cache.state, stateScratch_);
            cache.complete = placed && PutObjectState(root.canvas->gameObject(), cache.state);
            cache.recorded = false;
            WalkObject(root.canvas->gameObject(), root.layout, Visit{}, draw);
            continue;
        }
        const bool same = cache.state == stateScratch_;
        if (same && cache.recorded) {
            // Unchanged: the runs are appended as the writer would have (a run continues the last
            // one when texture and clip match).
            out.vertices.insert(out.vertices.end(), cache.vertices.begin(), cache.vertices.end());
            for (const uint32_t index : cache.indices) {
                out.indices.push_back(index + firstVertex);
            }
            auto firstIndex = static_cast<uint32_t>(out.indices.size() - cache.indices.size());
            for (const UiDrawCommand& run : cache.runs) {
                if (out.commands.empty() || out.commands.back().textureId != run.textureId ||
                    out.commands.back().clip != run.clip) {
                    UiDrawCommand command = run;
                    command.firstIndex = firstIndex;
                    command.indexCount = 0;
                    out.commands.push_back(command);
                }
                out.commands.back().indexCount += run.indexCount;
                firstIndex += run.indexCount;
            }
            continue;
        }
        ++laidOutWorldCanvases_;
        if (!same) {
            // Changed: drawn afresh and remembered only once it holds still for a frame, so that a
            // bar that changes every frame (a fill running down) pays for no copies.
            std::swap(cache.state, stateScratch_);
            cache.recorded = false;
            WalkObject(root.canvas->gameObject(), root.layout, Visit{}, draw);
            continue;
        }
        cache.recorded = true;
        const size_t firstIndex = out.indices.size();
        const size_t firstCommand = out.commands.size();
        const bool continues = !out.commands.empty();
        WalkObject(root.canvas->gameObject(), root.layout, Visit{}, draw);
        cache.vertices.assign(out.vertices.begin() + firstVertex, out.vertices.end());
        cache.indices.clear();
        for (size_t i = firstIndex; i < out.indices.size(); ++i) {
            cache.indices.push_back(out.indices[i] - firstVertex);
        }
        cache.runs.clear();
        // The run that was open before the canvas may have taken its first triangles.
        const size_t from = continues ? firstCommand - 1 : firstCommand;
        for (size_t c = from; c < out.commands.size(); ++c) {
            UiDrawCommand run = out.commands[c];
            if (c + 1 == firstCommand) {
                run.indexCount = static_cast<uint32_t>(run.firstIndex + run.indexCount - firstIndex);
                if (run.indexCount == 0) {
                    continue;
                }
            }
            run.firstIndex = 0;
            cache.runs.push_back(run);
        }
    }
    // Canvases gone or off the screen let go of what they drew.
    for (auto it = canvasCaches_.begin(); it != canvasCaches_.end();) {
        it = it->second.usedInBuild == buildCount_ ? std::next(it) : canvasCaches_.erase(it);
    }
}

void UiSystem::Draw(UiDrawWriter& writer, const Visit& visit) const {
    if (!visit.layout.visible || visit.alpha <= 0.0f) {
        return;
    }
    writer.SetTransform(visit.layout.localToScreen);
    writer.SetTint({1.0f, 1.0f, 1.0f, visit.alpha});
    if (const UiImage* image = visit.object->GetComponent<UiImage>(); image != nullptr && image->enabled()) {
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
            // Overwritten by each later hit, so the last element visited wins. Alpha is not
            // tested: an element faded to zero still takes the press while its groups block
            // raycasts.
            topmost = visit.object;
        }
    });
    if (topmost == nullptr) {
        return nullptr;
    }
    // Climbs from the hit element to the nearest enabled control, so a label inside a button
    // presses the button. An element with no control above it yields null, yet still hides
    // whatever lies beneath it.
    for (Transform* t = &topmost->transform(); t != nullptr; t = t->parent()) {
        GameObject& object = t->gameObject();
        if (Selectable* control = object.GetComponent<Selectable>();
            control != nullptr && control->enabled()) {
            // A locked control ends the search with null instead of passing the press to a control
            // further up.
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
    canvasCaches_.clear();
    router_.Cancel();
    captured_.Reset();
}

// Gives the element's centre even when something covers it or its control is locked. A rectangle
// from (0, 0) to (200, 50) under a plain scale of 2 gives (100, 25) × 2 = (200, 50).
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
