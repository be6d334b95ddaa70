/*
 * Checks how event parameters are stored by type and turned into text. The first two tests fill
 * AnalyticParameters and look at its typed lists and at PrintParams; the last runs FormatGeneral
 * on its own over a table of floats.
 */
#include "analytics/AnalyticParameters.h"

#include "analytics/NumberText.h"

#include <gtest/gtest.h>
#include <limits>

namespace rs::AnalyticTools {
namespace {

TEST(AnalyticParametersTest, ListsAppearWithTheirFirstValueAndKeepEveryPairInOrder) {
    AnalyticParameters parameters;
    EXPECT_EQ(parameters.NumberOfParameters(), 0);
    // A list that has had no value is absent, not empty, which is what the boolean tests rely on.
    EXPECT_FALSE(parameters.Strings() || parameters.Booleans() || parameters.Ints() || parameters.Floats());

    parameters.SetValue("Number", 3);
    // The repeated key must neither overwrite nor merge: both pairs stay and the count becomes 2.
    parameters.SetValue("Number", 4);
    EXPECT_EQ(parameters.NumberOfParameters(), 2);
    EXPECT_FALSE(parameters.Strings() || parameters.Booleans() || parameters.Floats());
    EXPECT_EQ(*parameters.Ints(), (ParameterList<int32_t>{{"Number", 3}, {"Number", 4}}));

    // A bare literal has to land among the strings. C++ would prefer converting the pointer to
    // bool over building a std::string, so this catches a missing overload for literals.
    parameters.SetValue("State", "Start");
    parameters.SetValue("name", std::string("x"));
    parameters.SetValue("on", true);
    parameters.SetValue("ratio", 0.5f);
    EXPECT_EQ(parameters.NumberOfParameters(), 6);
    EXPECT_EQ(*parameters.Strings(), (ParameterList<std::string>{{"State", "Start"}, {"name", "x"}}));
    EXPECT_EQ(*parameters.Booleans(), (ParameterList<bool>{{"on", true}}));
    EXPECT_EQ(*parameters.Floats(), (ParameterList<float>{{"ratio", 0.5f}}));
}

TEST(AnalyticParametersTest, PrintParamsListsEachGroupAndFloatsOnlyOnceAFloatWasAdded) {
    AnalyticParameters empty;
    // Three headings appear even with nothing stored; "Floats" is the exception.
    EXPECT_EQ(empty.PrintParams(), "Strings\nBools\nInts\n");

    AnalyticParameters onlyString;
    onlyString.SetValue("a", "b");
    EXPECT_EQ(onlyString.PrintParams(), "Strings\n[<b>a</b>, <b>b</b>]\nBools\nInts\n");

    AnalyticParameters all;
    // Added in a different order from the expected output: the groups print as strings, bools,
    // floats, ints, and only within a group does insertion order count.
    all.SetValue("n", -7);
    all.SetValue("f", 1.5f);
    all.SetValue("yes", true);
    all.SetValue("no", false);
    all.SetValue("s", "t");
    EXPECT_EQ(all.PrintParams(), "Strings\n[<b>s</b>, <b>t</b>]\n"
                                 "Bools\n[<b>yes</b>, <b>True</b>]\n[<b>no</b>, <b>False</b>]\n"
                                 "Floats\n[<b>f</b>, <b>1.5</b>]\n"
                                 "Ints\n[<b>n</b>, <b>-7</b>]\n");
}

TEST(AnalyticParametersTest, FloatsPrintAsTheShortestTextThatReadsBack) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {100.0f, "100"},
        {0.1f, "0.1"},
        {-2.25f, "-2.25"},
        {100000.0f, "100000"},
        {1.0e-5f, "1E-05"},
        {1.5e-7f, "1.5E-07"},
        {1.0e20f, "1E+20"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) {
        // Comparing text lets the NaN row be checked too, as NaN never compares equal to itself.
        // The exponent has a sign and at least two digits, as in 1E-05.
        EXPECT_EQ(FormatGeneral(c.value), c.text) << c.value;
    }
}

} // namespace
} // namespace rs::AnalyticTools
