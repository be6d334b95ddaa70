#pragma once

#include <string>
#include <vector>

namespace rs {

class Engine;

// `ringsquad check`: loads every scene of the build list and every template under assets/templates
// without starting them, and reports every data error (file, object path, field).
class SceneChecker {
public:
    static std::vector<std::string> CheckAll(Engine& engine);
};

} // namespace rs
