/*
 * Shows or resets the save file from the command line, without a running game. Both commands find
 * the file through SavePath and check what stands there before touching it. They report failures
 * to the log and return 1, and print the resulting record as JSON through ToJson.
 */
#include "progress/SaveCommand.h"

#include "platform/core/Log.h"
#include "platform/os/DataFolderLock.h"
#include "platform/os/Files.h"
#include "progress/SaveCodec.h"
#include "progress/SaveSystem.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace rs {

std::string SaveCommand::ToJson(const SaveData& data) {
    // ordered_json keeps the order of insertion; the plain json type would sort the keys by name.
    nlohmann::ordered_json json;
    json["cash"] = data.cash;
    json["actualLevelNumber"] = data.actualLevelNumber;
    json["lastLevelIndex"] = data.lastLevelIndex;
    json["membersBought"] = data.membersBought;
    json["gridObjs"] = data.gridObjs;
    return json.dump();
}

std::string SaveCommand::SavePath() {
    // Takes the default file name and extension, not the fields of a SaveSystem in a scene.
    return SaveSystem::SavePathFor(
        Files::DataPath(), std::string(SaveSystem::kDefaultFileName) + SaveSystem::kDefaultFileExtension,
        SaveSystem::PlatformIsAndroid());
}

int SaveCommand::Reset(bool yes, std::ostream& out, std::istream& in) {
    const std::string path = SavePath();
    if (!yes) {
        out << "Replace the save file " << path << " with a new game? Type yes to confirm: " << std::flush;
        std::string answer;
        // Only "yes" or "y" in lower case confirms; the end of the input counts as a refusal.
        if (!std::getline(in, answer) || (answer != "yes" && answer != "y")) {
            out << "Nothing changed.\n";
            return 1;
        }
    }
    std::string error;
    // Never while the game runs on the folder: its next save would undo the reset.
    DataFolderLock lock;
    if (!lock.Acquire(Files::DataPath(), error)) {
        Log::Error("save: " + error);
        return 1;
    }
    if (const std::string inTheWay = Files::WhatIsInTheWay(path); !inTheWay.empty()) {
        Log::Error("save: " + path + " is " + inTheWay + "; nothing changed");
        return 1;
    }
    Files::RemoveStaleTemporaries(path);
    if (Files::Exists(path)) {
        // An empty result means the move failed. Stopping here keeps Create from running while the
        // old save still stands at the path.
        const std::string kept = Files::MoveAside(path, ".bak", error);
        if (kept.empty()) {
            Log::Error("save: " + error);
            return 1;
        }
        out << "The old save file is kept as " << kept << "\n";
    }
    if (!Files::Create(path, SaveCodec::Encode(SaveData{}), error)) {
        Log::Error("save: " + error);
        return 1;
    }
    out << ToJson(SaveData{}) << '\n';
    return 0;
}

int SaveCommand::Run(const std::vector<std::string>& args, std::ostream& out) {
    if (args.size() != 1 || args[0] != "show") {
        Log::Error("save: expected \"save show\"");
        return 1;
    }
    const std::string path = SavePath();
    if (const std::string inTheWay = Files::WhatIsInTheWay(path); !inTheWay.empty()) {
        Log::Error("save: " + path + " is " + inTheWay + ", not a save file");
        return 1;
    }
    std::string error;
    if (!Files::Exists(path)) {
        std::error_code ec;
        // The error code overload does not throw; a failed query counts as no folder and only
        // lengthens the message.
        const bool folder = std::filesystem::is_directory(Files::DataPath(), ec);
        Log::Error("save: no save file at " + path +
                   (folder ? "" : " (the data folder " + Files::DataPath() + " does not exist)"));
        return 1;
    }
    const auto bytes = Files::ReadAll(path, error);
    if (!bytes) {
        Log::Error("save: " + error);
        return 1;
    }
    const auto decoded = SaveCodec::Decode(*bytes);
    // Must be tested before printing: a failed decode carries the default record, which would pass
    // for a real save with 400 cash.
    if (!decoded.ok()) {
        Log::Error("save: " + path + " is not a save record: " + decoded.error);
        return 1;
    }
    out << ToJson(decoded.data) << '\n';
    return 0;
}

} // namespace rs
