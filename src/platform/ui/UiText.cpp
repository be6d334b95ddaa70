/*
 * Turns a label's fields into the settings value that drawing and change detection both read, and
 * registers those fields by name with a description each.
 */
#include "platform/ui/UiText.h"

namespace rs {

// Returns a fresh copy, so UiSystem::Draw can recolour its own for the outline. A setting added
// here must also go into PutText, or a still world canvas would keep its old drawing when that
// setting changes.
TextSettings UiText::Settings() const {
    TextSettings s;
    s.fontSize = fontSize;
    // The alpha also scales the outline's: 0.5 here with an outline alpha of 0.5 draws the rim at
    // 0.25.
    s.color = color;
    s.alignment = alignment;
    s.bold = bold;
    s.richText = richText;
    s.wordWrap = wordWrap;
    s.verticalOverflow = verticalOverflow;
    s.lineSpacing = lineSpacing;
    return s;
}

// Outline and raycastTarget are registered here but absent from Settings(); UiSystem reads them
// from the component itself.
void UiText::Register(TypeBuilder<UiText>& type) {
    type.Field("text", &UiText::text,
               "The text (with <b>, <color=#RRGGBB> and <size=N> when richText is on).")
        .Field("fontSize", &UiText::fontSize, "Canvas units of the letters' height; 16 to 80.", {1})
        .Field("color", &UiText::color, "Colour of the letters.")
        .Field("alignment", &UiText::alignment, "Where the text sits in its rectangle.")
        .Field("bold", &UiText::bold, "Bold face.")
        .Field("richText", &UiText::richText, "Apply the markup in the text instead of showing it.")
        .Field("wordWrap", &UiText::wordWrap, "Break lines at the rectangle's width.")
        .Field("verticalOverflow", &UiText::verticalOverflow,
               "Lines beyond the rectangle's height are shown (Overflow) or cut (Truncate).")
        .Field("lineSpacing", &UiText::lineSpacing, "Line distance, times the normal one; 0.8 to 1.5.", {0})
        .Field("raycastTarget", &UiText::raycastTarget,
               "Presses on the label are taken (by its control) or blocked.")
        .Field("outlineColor", &UiText::outlineColor, "Colour of the outline drawn around the letters.")
        .Field("outlineWidth", &UiText::outlineWidth,
               "Canvas units of the outline around the letters; 0 draws none, 1 to 3 reads on any ground.",
               {0});
}

} // namespace rs
