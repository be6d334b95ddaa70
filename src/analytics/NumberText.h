#pragma once

#include <string>

namespace rs {

// A float as the game's log lines show numbers: the shortest text that reads back to the same float,
// in plain decimals for magnitudes from 1E-04 up to below 1E+15 and in exponent form ("1E+20", "1.5E-07")
// outside; non-finite values are "Infinity", "-Infinity" and "NaN".
std::string FormatGeneral(float value);

} // namespace rs
