#include "platform/ui/UiModule.h"

#include "platform/Engine.h"
#include "platform/ScriptedInput.h"
#include "platform/TypeRegistry.h"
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
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<UiImage>("Image");
    registry.Register<UiText>("Text");
    registry.Register<Selectable>("Selectable");
    registry.Register<Button>("Button");
    registry.Register<Slider>("Slider");
    registry.Register<FaceCamera>("FaceCamera");
}

void InstallUi(Engine& engine) {
    if (engine.GetSystem<UiSystem>() == nullptr) {
        engine.AddSystem(std::make_unique<UiSystem>());
    }
    ScriptedInput::SetPressResolver([](const std::string& path) -> std::optional<Vec2> {
        Engine* current = Engine::Current();
        const UiSystem* system = current != nullptr ? current->GetSystem<UiSystem>() : nullptr;
        return system != nullptr ? system->PressPoint(path) : std::nullopt;
    });
}

} // namespace rs
