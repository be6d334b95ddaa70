/*
 * Reads a level's theme and boss flag out of its scene document, and steps along the play order.
 * Describe turns a build index into a scene file, loads the text and hands it to FromDocument,
 * whose recursive Walk fills one Level; the result is kept under the file's path until Clear.
 * Next, Previous and the two-argument Position work only on the list they are given, while the
 * one-argument Position takes that list from the running engine.
 */
#include "flow/LevelCatalog.h"

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

namespace rs {

namespace {

// Built on first use and keyed by scene file, so build indexes that share a file share one entry.
std::map<std::string, LevelCatalog::Level>& Cache() {
    static std::map<std::string, LevelCatalog::Level> cache;
    return cache;
}

// Depth-first in file order: the first ground material decides the theme.
void Walk(const nlohmann::json& j, LevelCatalog::Level& level) {
    static const std::string kPrefix = "materials/ground_";
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        static const std::string kBoss = "templates/bots/Boss";
        // The bare prefix names no particular boss, so at least one more character is needed.
        if (s.rfind(kBoss, 0) == 0 && s.size() > kBoss.size())
            level.boss = true;
        // The size test leaves room for a name of at least one character:
        // "materials/ground_city.json" has 26, less 17 for the prefix and 5 for ".json" leaves
        // "city". A name with a further underscore is passed over and the search goes on.
        if (level.theme.empty() && s.rfind(kPrefix, 0) == 0 && s.size() > kPrefix.size() + 5 &&
            s.compare(s.size() - 5, 5, ".json") == 0) {
            const std::string theme = s.substr(kPrefix.size(), s.size() - kPrefix.size() - 5);
            if (theme.find('_') == std::string::npos)
                level.theme = theme;
        }
        return;
    }
    if (j.is_object()) {
        if (const auto type = j.find("type"); type != j.end() && *type == "BossBot")
            level.boss = true;
        for (const auto& [key, value] : j.items())
            Walk(value, level);
    } else if (j.is_array()) {
        for (const auto& value : j)
            Walk(value, level);
    }
}

} // namespace

LevelCatalog::Level LevelCatalog::FromDocument(const std::string& text) {
    Level level;
    std::string error;
    // Text that does not parse gives the default Level: no theme, no boss.
    if (const auto parsed = JsonText::Parse(text, error))
        Walk(*parsed, level);
    return level;
}

LevelCatalog::Level LevelCatalog::Describe(int buildIndex) {
    const auto& scenes = Engine::Get().Scenes();
    if (buildIndex < 1 || buildIndex >= static_cast<int>(scenes.size()) || !scenes[buildIndex].inBuildCount)
        return {};
    const SceneEntry& entry = scenes[buildIndex];
    auto& cache = Cache();
    if (const auto it = cache.find(entry.file); it != cache.end())
        return it->second;
    std::string error;
    Level level;
    if (const auto text = Assets::ReadText(entry.file, error))
        level = FromDocument(*text);
    else
        Log::Warning("level strip: " + error);
    // Set after the read, because FromDocument's result replaces the whole Level. A failed read is
    // cached too, so its warning is not repeated until Clear.
    level.scene = entry.name;
    cache[entry.file] = level;
    return level;
}

namespace {

// `order` must not be empty, since front() is the fallback; both callers return early for an empty
// one.
int CycleStart(const std::vector<int>& order, int cycleFrom) {
    return std::find(order.begin(), order.end(), cycleFrom) != order.end() ? cycleFrom : order.front();
}

} // namespace

int LevelCatalog::Next(int index, const std::vector<int>& order, int cycleFrom) {
    if (order.empty())
        return index;
    const auto it = std::find(order.begin(), order.end(), index);
    // With order {1, 2, 3, 4} and cycleFrom 2, both index 4 and an unlisted 9 lead to 2.
    if (it == order.end() || it + 1 == order.end())
        return CycleStart(order, cycleFrom);
    return *(it + 1);
}

int LevelCatalog::Previous(int index, const std::vector<int>& order, int cycleFrom, bool cycled) {
    if (order.empty())
        return index;
    const auto it = std::find(order.begin(), order.end(), index);
    // With order {1, 2, 3, 4} and cycleFrom 2, the step back from 2 is 4 once cycled, but 1 on the
    // first round.
    if (it == order.end() || it == order.begin() || (index == CycleStart(order, cycleFrom) && cycled))
        return order.back();
    return *(it - 1);
}

int LevelCatalog::Position(int index, const std::vector<int>& order) {
    const auto it = std::find(order.begin(), order.end(), index);
    return it == order.end() ? index : static_cast<int>(it - order.begin()) + 1;
}

int LevelCatalog::Position(int index) {
    const Engine* engine = Engine::Current();
    return engine ? Position(index, engine->PlayOrder()) : index;
}

void LevelCatalog::Clear() {
    Cache().clear();
}

} // namespace rs
