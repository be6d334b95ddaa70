#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/TextLayout.h"

#include <string>

namespace rs {

template <> struct EnumNames<TextAnchor> {
    static constexpr std::pair<TextAnchor, const char*> values[] = {
        {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"}};
};

template <> struct EnumNames<VerticalOverflow> {
    static constexpr std::pair<VerticalOverflow, const char*> values[] = {
        {VerticalOverflow::Overflow, "Overflow"}, {VerticalOverflow::Truncate, "Truncate"}};
};

// A text label in its RectTransform (registered as "Text"), in DejaVu Sans (bold face for bold
// text and "<b>"). With richText the markup of RichText is applied, otherwise shown as typed.
// Labels do not take presses unless raycastTarget is set.
class UiText : public Component {
public:
    std::string text;
    float fontSize = 28.0f;
    Vec4 color{0.196f, 0.196f, 0.196f, 1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool richText = true;
    bool wordWrap = true;
    VerticalOverflow verticalOverflow = VerticalOverflow::Overflow;
    float lineSpacing = 1.0f;
    bool raycastTarget = false;
    // A rim of `outlineColor` (its alpha times the text's) this many canvas units wide around every
    // glyph, so that light text reads on a light ground too; 0 draws none.
    Vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;

    TextSettings Settings() const;
    static void Register(TypeBuilder<UiText>& type);
};

} // namespace rs
