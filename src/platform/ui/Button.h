#pragma once

#include "platform/core/Callbacks.h"
#include "platform/ui/Selectable.h"

namespace rs {

// A control that runs onClick when a press that started on it is released over it. Every click first
// plays the project's click sound (project.json "ui": {"clickSound": ...}), so no button is silent.
class Button : public Selectable {
public:
    Callbacks onClick;

    void OnPointerUp(const Vec2& screenPoint, bool inside) override;
    static void Register(TypeBuilder<Button>& type);
};

} // namespace rs
