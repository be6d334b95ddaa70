#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/UiShapes.h"

namespace rs {

template <> struct EnumNames<ShapeKind> {
    static constexpr std::pair<ShapeKind, const char*> values[] = {
        {ShapeKind::Rectangle, "Rectangle"},
        {ShapeKind::RoundedRectangle, "RoundedRectangle"},
        {ShapeKind::Circle, "Circle"},
        {ShapeKind::Ring, "Ring"}};
};

template <> struct EnumNames<FillMethod> {
    static constexpr std::pair<FillMethod, const char*> values[] = {{FillMethod::None, "None"},
                                                                    {FillMethod::Horizontal, "Horizontal"},
                                                                    {FillMethod::Radial360, "Radial360"}};
};

// A flat-coloured shape filling its RectTransform (registered as "Image"). fillAmount is kept in
// [0, 1]. raycastTarget: whether presses on it are taken (by the control it belongs to) or blocked.
class UiImage : public Component {
public:
    Vec4 color{1.0f};
    ShapeKind shape = ShapeKind::Rectangle;
    float cornerRadius = 10.0f;
    float ringInnerRatio = 0.8f;
    FillMethod fillMethod = FillMethod::None;
    bool raycastTarget = true;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    ShapeStyle Style() const;
    static void Register(TypeBuilder<UiImage>& type);

private:
    float fillAmount_ = 1.0f;
};

} // namespace rs
