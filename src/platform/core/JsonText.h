#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// The one way data files are read into JSON. Parsing never throws: a syntax error, a number beyond
// the range of a double ("1e999") or nesting deeper than kMaxDepth is an error that says where
// (line, column and the JSON path of the value), and the caller reports it like any other data error.
// The readers below take a value apart without ever converting a number out of its range.
class JsonText {
public:
    // Deeper documents are refused before they are built: copying, comparing or writing a JSON value
    // recurses once per level.
    static constexpr int kMaxDepth = 256;

    // With `duplicates`, every key given twice in one object is listed there ("duplicate key \"name\"
    // in /objects/0"); the document keeps the last value, as the library does.
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string& error,
                                               std::vector<std::string>* duplicates = nullptr);

    // A number that fits a float (finite); nullopt for anything else.
    static std::optional<float> Float(const nlohmann::json& value);
    // A whole number that fits an int (an integral float such as 3.0 counts); nullopt otherwise.
    static std::optional<int> Int(const nlohmann::json& value);
    // A whole number that fits an int64_t; nullopt otherwise.
    static std::optional<int64_t> Int64(const nlohmann::json& value);
};

} // namespace rs
