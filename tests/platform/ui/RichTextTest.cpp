/*
 * Checks the parser that turns marked-up text into runs of text, bold flag and optional colour,
 * and the stripper that returns only the visible characters. Tags count only when they are known,
 * well formed and paired; otherwise their characters stay in the text.
 */
#include "platform/ui/RichText.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

const Vec4 kYellow{1.0f, 1.0f, 0.0f, 1.0f};
// Channels are written as n / 255 because the runs are compared for equality below.
const Vec4 kPurple{128.0f / 255.0f, 0.0f, 128.0f / 255.0f, 1.0f};

TEST(RichText, ParsesTagsIntoStyledRuns) {
    struct Case {
        const char* input;
        std::vector<RichTextRun> expected;
    };
    // A run without a colour tag holds nullopt, and closing an inner colour brings back the outer
    // one. Eight hex digits carry alpha last, so 80 gives 128 / 255; six digits mean alpha 1.
    const Case cases[] = {
        {"plain", {{"plain", false, std::nullopt}}},
        {"<b>x</b> y", {{"x", true, std::nullopt}, {" y", false, std::nullopt}}},
        {"<color=yellow>Warn</color>: z", {{"Warn", false, kYellow}, {": z", false, std::nullopt}}},
        {"<COLOR=Purple>p</color>", {{"p", false, kPurple}}},
        {"<color=#FF000080>h</color>", {{"h", false, Vec4{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}}}},
        {"<color=#00ff00>g</color>", {{"g", false, Vec4{0.0f, 1.0f, 0.0f, 1.0f}}}},
        {"<b>a<color=yellow>b</color>c</b>",
         {{"a", true, std::nullopt}, {"b", true, kYellow}, {"c", true, std::nullopt}}},
        {"<color=yellow>a<color=purple>b</color>c</color>",
         {{"a", false, kYellow}, {"b", false, kPurple}, {"c", false, kYellow}}},
        // Unknown, malformed or unpaired tags stay literal.
        {"<i>x</i>", {{"<i>x</i>", false, std::nullopt}}},
        {"a </b> b", {{"a </b> b", false, std::nullopt}}},
        {"<b>open", {{"<b>open", false, std::nullopt}}},
        {"<color=nope>x</color>", {{"<color=nope>x</color>", false, std::nullopt}}},
        {"<color=#12345>x</color>", {{"<color=#12345>x</color>", false, std::nullopt}}},
        {"1 < 2 <b>and</b> 3 > 2",
         {{"1 < 2 ", false, std::nullopt}, {"and", true, std::nullopt}, {" 3 > 2", false, std::nullopt}}},
        {"<b><b>x</b></b>", {{"x", true, std::nullopt}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // Whole vectors are compared, so a literal tag must stay in one run with its neighbours
        // and a doubled bold tag must not split the text.
        EXPECT_EQ(RichText::Parse(c.input), c.expected) << c.input;
    }
}

TEST(RichText, StripKeepsVisibleText) {
    EXPECT_EQ(RichText::Strip("<b>Бот</b> <color=yellow>№1</color> <i>"), "Бот №1 <i>");
}

} // namespace
} // namespace rs
