#pragma once

#include <string>

namespace rs {

// Stored key-value settings (integers and strings) in one file, settings.json, in the data folder.
// Every change replaces the file safely. A corrupt file is moved aside (never overwritten) with a
// logged error, and the settings start empty.
class Settings {
public:
    // Reads the settings file of `dataFolder` (replacing what is in memory).
    static void Load(const std::string& dataFolder);
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static std::string FilePath();
};

} // namespace rs
