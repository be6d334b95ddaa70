#include "platform/ui/UiText.h"

namespace rs {

TextSettings UiText::Settings() const {
    TextSettings s;
    s.fontSize = fontSize;
    s.color = color;
    s.alignment = alignment;
    s.bold = bold;
    s.richText = richText;
    s.wordWrap = wordWrap;
    s.verticalOverflow = verticalOverflow;
    s.lineSpacing = lineSpacing;
    return s;
}

void UiText::Register(TypeBuilder<UiText>& type) {
    type.Field("text", &UiText::text)
        .Field("fontSize", &UiText::fontSize)
        .Field("color", &UiText::color)
        .Field("alignment", &UiText::alignment)
        .Field("bold", &UiText::bold)
        .Field("richText", &UiText::richText)
        .Field("wordWrap", &UiText::wordWrap)
        .Field("verticalOverflow", &UiText::verticalOverflow)
        .Field("lineSpacing", &UiText::lineSpacing)
        .Field("raycastTarget", &UiText::raycastTarget)
        .Field("outlineColor", &UiText::outlineColor)
        .Field("outlineWidth", &UiText::outlineWidth);
}

} // namespace rs
