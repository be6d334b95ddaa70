#pragma once

namespace rs {

class Engine;

// Registers the interface component types: RectTransform, Canvas, CanvasScaler, CanvasGroup,
// Image, Text, Selectable, Button, Slider, FaceCamera.
void RegisterUiTypes();
// Adds the UiSystem to the engine and lets scripted input press controls by object path.
void InstallUi(Engine& engine);

} // namespace rs
