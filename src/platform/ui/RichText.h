#pragma once

#include "platform/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// A stretch of text with one style. `color` is empty where no colour tag applies (the label's own
// colour is used there).
struct RichTextRun {
    std::string text;
    bool bold = false;
    std::optional<Vec4> color;

    bool operator==(const RichTextRun&) const = default;
};

// The markup of labels and log lines: "<b>", "</b>", "<color=NAME>", "<color=#RRGGBB>",
// "<color=#RRGGBBAA>", "</color>". Tags nest; a closing tag ends the innermost open tag of its kind.
// A tag that is unknown, malformed, or has no partner (a closing tag with nothing open, an opening
// tag never closed) stays in the text literally.
class RichText {
public:
    static std::vector<RichTextRun> Parse(std::string_view text);
    // The visible text with every recognised tag pair removed.
    static std::string Strip(std::string_view text);
    // "yellow", "#FFCC00", "#FFCC0080" (case-insensitive; optionally quoted); empty for anything else.
    static std::optional<Vec4> ParseColor(std::string_view value);
};

} // namespace rs
