#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rs {

class Engine;

// `ringsquad check`: loads every scene of the build list and every template under assets/templates
// without starting them, and reports every data error (file, object path, field).
class SceneChecker {
public:
    static std::vector<std::string> CheckAll(Engine& engine);
    // Reads one scene text (or, for a file under "templates/", one template) the same way, without
    // starting or keeping anything; the errors it has.
    static std::vector<std::string> CheckText(Engine& engine, std::string_view text, const std::string& file);
};

} // namespace rs
