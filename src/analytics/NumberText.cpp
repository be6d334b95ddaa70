/*
 * Formats a float in up to two passes: a scientific one yields the shortest digits and the
 * exponent, and that exponent decides between a second pass in plain decimals and a rebuilt
 * exponent form.
 */
#include "analytics/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace rs {

std::string FormatGeneral(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0.0f ? "Infinity" : "-Infinity";
    }
    // Catches negative zero too, which would otherwise print as "-0".
    if (value == 0.0f) {
        return "0";
    }
    char buffer[64];
    // The shortest round-trip digits in exponent form tell the decimal exponent.
    const auto scientific =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<size_t>(scientific.ptr - buffer));
    const size_t e = text.find('e');
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    if (exponent >= -4 && exponent < 15) {
        // Overwrites the characters that text views, so the exponent has to be read before this.
        const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        return std::string(buffer, fixed.ptr);
    }
    std::string mantissa(text.substr(0, e));
    const int magnitude = std::abs(exponent);
    // 2.5e+20 splits into "2.5" and 20 and gives "2.5E+20"; exponents below 10 are padded to two
    // digits.
    return mantissa + (exponent < 0 ? "E-" : "E+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
}

} // namespace rs
