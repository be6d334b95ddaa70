#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace rs {

// One parameter of the analytics client: a name and a 64-bit integer, double or string value.
struct AnalyticsParameter {
    using Value = std::variant<int64_t, double, std::string>;

    std::string name;
    Value value;

    static AnalyticsParameter Integer(std::string name, int64_t value) { return {std::move(name), value}; }
    static AnalyticsParameter Double(std::string name, double value) { return {std::move(name), value}; }
    static AnalyticsParameter String(std::string name, std::string value) {
        return {std::move(name), std::move(value)};
    }

    bool operator==(const AnalyticsParameter&) const = default;
};

} // namespace rs
