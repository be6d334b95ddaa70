/*
 * Connects the interface to the rest of the engine. One function enters the component types in the
 * shared type registry under fixed names; the other makes sure an engine has a UiSystem and gives
 * scripted input a way to turn an object path into a screen point to press.
 */
#include "platform/ui/UiModule.h"

#include "platform/core/Engine.h"
#include "platform/core/ScriptedInput.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/FaceCamera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"

#include <memory>

namespace rs {

void RegisterUiTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Register<RectTransform>(
        "RectTransform",
        "A rectangle of the interface: anchors, pivot, position and size within its parent.");
    registry.Register<Canvas>("Canvas",
                              "The root of an interface tree, drawn on the screen or placed in the world.");
    registry.Register<CanvasScaler>(
        "CanvasScaler", "Scales a screen canvas with the screen size from a reference resolution.");
    registry.Register<CanvasGroup>(
        "CanvasGroup", "Fades and locks a whole interface subtree (alpha, interactable, blocks presses).");
    // The registered names here and for the text label differ from the class names UiImage and
    // UiText, so renaming a class does not change its registered name.
    registry.Register<UiImage>(
        "Image", "A flat-coloured shape filling its rectangle, with horizontal or radial fill.");
    registry.Register<UiText>("Text", "A text label in DejaVu Sans with optional rich-text markup.");
    registry.Register<Selectable>("Selectable", "The base of interface controls that take presses.");
    registry.Register<Button>(
        "Button", "A control that runs onClick when a press that started on it is released over it.");
    registry.Register<Slider>("Slider",
                              "A value between a minimum and a maximum shown by a fill and set by dragging.");
    registry.Register<FaceCamera>("FaceCamera",
                                  "Keeps a world canvas (health bars, nicknames) turned flat to the screen.");
}

void InstallUi(Engine& engine) {
    // An existing UiSystem is kept, so a repeated call does not add a second one.
    if (engine.GetSystem<UiSystem>() == nullptr) {
        engine.AddSystem(std::make_unique<UiSystem>());
    }
    // The callback captures nothing and looks up the current engine on every request. It therefore
    // holds no reference to the engine passed in, and yields no point when there is no current
    // engine or that engine has no UiSystem.
    ScriptedInput::SetPressResolver([](const std::string& path) -> std::optional<Vec2> {
        Engine* current = Engine::Current();
        const UiSystem* system = current != nullptr ? current->GetSystem<UiSystem>() : nullptr;
        return system != nullptr ? system->PressPoint(path) : std::nullopt;
    });
}

} // namespace rs
