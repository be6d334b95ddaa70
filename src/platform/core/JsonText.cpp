#include "platform/core/JsonText.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace rs {
namespace {

using Json = nlohmann::json;

// Builds the document with the library's own DOM builder and keeps count of where it is, so that an
// error can name the value's place and a document too deep is stopped before it is built.
class TrackingSax {
public:
    TrackingSax(Json& result, std::vector<std::string>* duplicates)
        : dom_(result, false), duplicates_(duplicates) {}

    bool null() { return Value() && dom_.null(); }
    bool boolean(bool v) { return Value() && dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return Value() && dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return Value() && dom_.number_float(v, s);
    }
    bool string(Json::string_t& v) { return Value() && dom_.string(v); }
    bool binary(Json::binary_t& v) { return Value() && dom_.binary(v); }
    bool start_object(std::size_t n) { return Open(false) && dom_.start_object(n); }
    bool key(Json::string_t& k) {
        Frame& frame = frames_.back();
        if (duplicates_ != nullptr && !frame.keys.insert(k).second) {
            frame.key.clear(); // the object's own place
            const std::string where = Pointer();
            duplicates_->push_back("duplicate key \"" + k + "\" in " + (where.empty() ? "/" : where) +
                                   " (the last value is used)");
        }
        frame.key = k;
        return dom_.key(k);
    }
    bool end_object() {
        frames_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return Open(true) && dom_.start_array(n); }
    bool end_array() {
        frames_.pop_back();
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
        position_ = position;
        if (ex.id == 406) {
            message_ = "number " + token + " is out of range";
        } else {
            // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
            std::string text = ex.what();
            if (const size_t colon = text.find(": "); colon != std::string::npos) {
                text = text.substr(colon + 2);
            }
            message_ = text;
        }
        return false;
    }

    // The error with its place; "" when the document was read whole.
    std::string Error(std::string_view text) const {
        if (message_.empty()) {
            return "";
        }
        size_t line = 1;
        size_t column = 1;
        for (size_t i = 0; i < position_ && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string where = "line " + std::to_string(line) + ", column " + std::to_string(column);
        const std::string path = Pointer();
        if (!path.empty()) {
            where += " (at " + path + ")";
        }
        return "broken JSON at " + where + ": " + message_;
    }

    void SetPosition(size_t p) { position_ = p; }
    bool DepthError() const { return depthError_; }

private:
    struct Frame {
        bool array = false;
        size_t count = 0;           // elements started so far (arrays)
        std::string key;            // the current member (objects)
        std::set<std::string> keys; // the members so far, when duplicates are looked for
    };

    bool Value() {
        if (!frames_.empty() && frames_.back().array) {
            ++frames_.back().count;
        }
        return true;
    }
    bool Open(bool array) {
        Value();
        if (frames_.size() >= static_cast<size_t>(JsonText::kMaxDepth)) {
            message_ = "nested deeper than " + std::to_string(JsonText::kMaxDepth) + " levels";
            depthError_ = true;
            return false;
        }
        frames_.push_back(Frame{array, 0, {}, {}});
        return true;
    }
    std::string Pointer() const {
        std::string path;
        // A deep place is shown by its first and last steps.
        constexpr size_t kHead = 6;
        constexpr size_t kTail = 6;
        for (size_t i = 0; i < frames_.size(); ++i) {
            if (frames_.size() > kHead + kTail && i == kHead) {
                path += "/…";
                i = frames_.size() - kTail;
            }
            const Frame& f = frames_[i];
            if (f.array) {
                // Inside a started element the element is the last one; a failing scalar is the next.
                const bool innermost = i + 1 == frames_.size();
                const size_t index = innermost && !depthError_ ? f.count : (f.count > 0 ? f.count - 1 : 0);
                path += "/" + std::to_string(index);
            } else if (!f.key.empty() || i + 1 < frames_.size()) {
                path += "/" + f.key;
            }
        }
        return path;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::vector<Frame> frames_;
    std::vector<std::string>* duplicates_ = nullptr;
    std::string message_;
    size_t position_ = 0;
    bool depthError_ = false;
};

} // namespace

std::optional<Json> JsonText::Parse(std::string_view text, std::string& error,
                                    std::vector<std::string>* duplicates) {
    Json result;
    TrackingSax sax(result, duplicates);
    bool ok = false;
    try {
        // The text parser itself rather than Json::sax_parse, whose run-time choice of format would
        // build the binary formats' reader too (CBOR, UBJSON, ...), which no data file of ours uses.
        ok = nlohmann::detail::parser<Json, nlohmann::detail::iterator_input_adapter<const char*>>(
                 nlohmann::detail::input_adapter(text.data(), text.data() + text.size()))
                 .sax_parse(&sax);
    } catch (const Json::exception& e) {
        // The parser reports through the handler; this is only a safety net.
        error = std::string("broken JSON: ") + e.what();
        return std::nullopt;
    }
    if (!ok || result.is_discarded()) {
        if (sax.DepthError()) {
            // The parser stopped where the handler refused; find that place for the message.
            size_t depth = 0;
            bool inString = false;
            for (size_t i = 0; i < text.size(); ++i) {
                const char c = text[i];
                if (inString) {
                    if (c == '\\') {
                        ++i;
                    } else if (c == '"') {
                        inString = false;
                    }
                } else if (c == '"') {
                    inString = true;
                } else if (c == '{' || c == '[') {
                    if (++depth > static_cast<size_t>(kMaxDepth)) {
                        sax.SetPosition(i);
                        break;
                    }
                } else if (c == '}' || c == ']') {
                    --depth;
                }
            }
        }
        error = sax.Error(text);
        if (error.empty()) {
            error = "broken JSON";
        }
        return std::nullopt;
    }
    return result;
}

std::optional<float> JsonText::Float(const Json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(v);
}

std::optional<int64_t> JsonText::Int64(const Json& value) {
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<int64_t>();
    }
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int64_t>(v);
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (!std::isfinite(v) || v != std::trunc(v) || v < -9223372036854775808.0 ||
            v >= 9223372036854775808.0) {
            return std::nullopt;
        }
        return static_cast<int64_t>(v);
    }
    return std::nullopt;
}

std::optional<int> JsonText::Int(const Json& value) {
    const auto v = Int64(value);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

} // namespace rs
