/*
 * Keeps one process-wide map of tagged values, each an object holding either an int or a string,
 * and mirrors it to a JSON file. The accessors first go through EnsureLoaded, which reads from the
 * default data folder unless Load has already run, so a caller that wants another folder calls
 * Load before anything else. Reads are answered from memory; a change edits the map and then
 * writes the whole of it out through Save.
 */
#include "platform/core/Settings.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/os/Files.h"

#include <nlohmann/json.hpp>

namespace rs {
namespace {

struct SettingsState {
    std::string path;
    nlohmann::json values = nlohmann::json::object(); // key -> {"int": n} or {"string": s}
    bool loaded = false;
    // The file was there but could not be read (no permission, a disk error, something that is not a
    // file): changes are kept for this run only, so the player's file is never replaced by defaults.
    bool keepFile = false;
};

// A function-local static is built on the first call, so settings can be used from other static
// initialisers whatever their order.
SettingsState& State() {
    static SettingsState state;
    return state;
}

void EnsureLoaded() {
    if (!State().loaded) {
        Settings::Load(Files::DataPath());
    }
}

void Save() {
    SettingsState& state = State();
    if (state.keepFile) {
        return;
    }
    // A string set by the game that is not UTF-8 is written with replacement characters, not refused.
    const std::string text =
        state.values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    // A failed write is only logged: the new value stays in memory and goes out with the next
    // change that can be saved.
    if (!Files::ReplaceAtomically(state.path, std::vector<uint8_t>(text.begin(), text.end()), error)) {
        Log::Error("settings not saved: " + error);
    }
}

// One bad entry rejects the whole file: in {"a": {"int": 1}, "b": 2} the bare 2 fails, so "a" is
// not kept either. The getters rely on this check and convert without testing the value again.
bool Valid(const nlohmann::json& j) {
    if (!j.is_object()) {
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        const bool isInt = value.is_object() && value.size() == 1 && value.contains("int") &&
                           value["int"].is_number_integer() && JsonText::Int(value["int"]);
        const bool isString =
            value.is_object() && value.size() == 1 && value.contains("string") && value["string"].is_string();
        if (!isInt && !isString) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string Settings::FilePath() {
    EnsureLoaded();
    return State().path;
}

void Settings::Load(const std::string& dataFolder) {
    SettingsState& state = State();
    state.path = Files::Join(dataFolder, "settings.json");
    state.values = nlohmann::json::object();
    // Set before the file is read, so a failed load counts as done and later accesses do not
    // repeat it and its log message.
    state.loaded = true;
    state.keepFile = false;
    // Leftovers of a write that a crash or a power cut interrupted.
    Files::RemoveStaleTemporaries(state.path);
    // A first run: nothing is at the path, so the settings start empty and the first change
    // creates the file. If something else occupies the name, the read below is still tried, so
    // that its failure sets keepFile.
    if (!Files::Exists(state.path) && Files::WhatIsInTheWay(state.path).empty()) {
        return;
    }
    std::string error;
    const auto bytes = Files::ReadAll(state.path, error);
    if (!bytes) {
        state.keepFile = true;
        Log::Error("settings not read: " + error +
                   "; changes are kept for this run only and the file is left as it is");
        return;
    }
    auto parsed =
        JsonText::Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error);
    if (!parsed || !Valid(*parsed)) {
        // Taken before MoveAside, which is handed the same error string.
        const std::string why = parsed ? "expected {\"key\": {\"int\": n} or {\"string\": s}, ...}" : error;
        const std::string moved = Files::MoveAside(state.path, ".corrupt", error);
        Log::Error("settings file " + state.path + " is corrupt (" + why + "); " +
                   (moved.empty() ? "could not move it aside (" + error + ")" : "moved it to " + moved) +
                   " and starting with empty settings");
        return;
    }
    state.values = std::move(*parsed);
}

void Settings::SetInt(const std::string& key, int value) {
    EnsureLoaded();
    // Replaces the whole entry, so a key that held a string now holds only the int; Valid accepts
    // exactly one tag per key.
    State().values[key] = {{"int", value}};
    Save();
}

void Settings::SetString(const std::string& key, const std::string& value) {
    EnsureLoaded();
    State().values[key] = {{"string", value}};
    Save();
}

int Settings::GetInt(const std::string& key, int defaultValue) {
    EnsureLoaded();
    const auto& values = State().values;
    const auto it = values.find(key);
    // A key stored with the other type counts as missing: after SetString("volume", "7"),
    // GetInt("volume", 3) gives 3.
    if (it == values.end() || !it->contains("int")) {
        return defaultValue;
    }
    return (*it)["int"].get<int>();
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
    EnsureLoaded();
    const auto& values = State().values;
    const auto it = values.find(key);
    if (it == values.end() || !it->contains("string")) {
        return defaultValue;
    }
    return (*it)["string"].get<std::string>();
}

bool Settings::HasKey(const std::string& key) {
    EnsureLoaded();
    return State().values.contains(key);
}

void Settings::DeleteKey(const std::string& key) {
    EnsureLoaded();
    // Deleting a key that is not there leaves the file untouched.
    if (State().values.erase(key) > 0) {
        Save();
    }
}

void Settings::DeleteAll() {
    EnsureLoaded();
    State().values = nlohmann::json::object();
    Save();
}

} // namespace rs
