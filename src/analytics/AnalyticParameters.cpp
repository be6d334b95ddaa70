/*
 * Collects named values into four typed lists and turns them into a count or a printable text. The
 * SetValue overloads share one Append helper, which creates a list when its first value arrives.
 * Counting and printing read the lists without creating them.
 */
#include "analytics/AnalyticParameters.h"

#include "analytics/NumberText.h"

namespace rs::AnalyticTools {
namespace {

template <typename T> void Append(std::optional<ParameterList<T>>& list, const std::string& name, T value) {
    if (!list) {
        list.emplace();
    }
    list->emplace_back(name, std::move(value));
}

template <typename T> int Count(const std::optional<ParameterList<T>>& list) {
    return list ? static_cast<int>(list->size()) : 0;
}

void AppendPair(std::string& text, const std::string& name, const std::string& value) {
    text += "[<b>" + name + "</b>, <b>" + value + "</b>]\n";
}

} // namespace

void AnalyticParameters::SetValue(const std::string& paramName, int32_t value) {
    Append(ints_, paramName, value);
}
void AnalyticParameters::SetValue(const std::string& paramName, float value) {
    Append(floats_, paramName, value);
}
void AnalyticParameters::SetValue(const std::string& paramName, bool value) {
    Append(booleans_, paramName, value);
}
void AnalyticParameters::SetValue(const std::string& paramName, const std::string& value) {
    Append(strings_, paramName, value);
}
void AnalyticParameters::SetValue(const std::string& paramName, const char* value) {
    // A null pointer is stored as an empty string, because building a std::string from null is
    // undefined. Without this overload a string literal would pick the deleted template and fail
    // to compile.
    Append(strings_, paramName, std::string(value ? value : ""));
}

int AnalyticParameters::NumberOfParameters() const {
    return Count(strings_) + Count(booleans_) + Count(ints_) + Count(floats_);
}

// With a single int "level" of 3 the text is "Strings", "Bools", "Ints" and then the pair, each on
// its own line; no "Floats" heading appears.
std::string AnalyticParameters::PrintParams() const {
    std::string text = "Strings\n";
    if (strings_) {
        for (const auto& [name, value] : *strings_) {
            AppendPair(text, name, value);
        }
    }
    text += "Bools\n";
    if (booleans_) {
        for (const auto& [name, value] : *booleans_) {
            AppendPair(text, name, value ? "True" : "False");
        }
    }
    if (floats_) {
        text += "Floats\n";
        for (const auto& [name, value] : *floats_) {
            AppendPair(text, name, FormatGeneral(value));
        }
    }
    text += "Ints\n";
    if (ints_) {
        for (const auto& [name, value] : *ints_) {
            AppendPair(text, name, std::to_string(value));
        }
    }
    return text;
}

} // namespace rs::AnalyticTools
