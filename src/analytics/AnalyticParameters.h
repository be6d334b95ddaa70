#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rs::AnalyticTools {

template <typename T> using ParameterList = std::vector<std::pair<std::string, T>>;

// The typed parameters of one analytics event, in four lists of (name, value) pairs. A list is absent
// until the first value of its type is added; pairs keep the order of adding, and a name may occur
// more than once (adding under a present name adds a second pair). Only SetValue changes the lists.
class AnalyticParameters {
public:
    const std::optional<ParameterList<std::string>>& Strings() const { return strings_; }
    const std::optional<ParameterList<bool>>& Booleans() const { return booleans_; }
    const std::optional<ParameterList<int32_t>>& Ints() const { return ints_; }
    const std::optional<ParameterList<float>>& Floats() const { return floats_; }

    void SetValue(const std::string& paramName, int32_t value);
    void SetValue(const std::string& paramName, float value);
    void SetValue(const std::string& paramName, bool value);
    void SetValue(const std::string& paramName, const std::string& value);
    void SetValue(const std::string& paramName, const char* value);
    // Any other type (double, 64-bit integers, …) would convert silently into one of the four lists.
    template <typename T> void SetValue(const std::string& paramName, T value) = delete;

    // Pairs over all present lists.
    int NumberOfParameters() const;

    // Rich-text listing, one "\n"-terminated line each: "Strings" and its pairs, "Bools" and its pairs,
    // "Floats" and its pairs only when the float list is present, then "Ints" and its pairs; a pair
    // reads "[<b>name</b>, <b>value</b>]" (booleans True/False, floats as FormatGeneral).
    std::string PrintParams() const;

private:
    std::optional<ParameterList<std::string>> strings_;
    std::optional<ParameterList<bool>> booleans_;
    std::optional<ParameterList<int32_t>> ints_;
    std::optional<ParameterList<float>> floats_;
};

} // namespace rs::AnalyticTools
