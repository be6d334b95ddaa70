#pragma once

#include <cmath>
#include <limits>

namespace rs {

// The values a numeric field accepts (each entry, for a list of numbers): data outside is an error of
// the field, and the schema carries the same bounds.
struct FieldRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool Bounded() const { return std::isfinite(min) || std::isfinite(max); }
};

} // namespace rs
