#include "progress/SaveCommand.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "progress/SaveCodec.h"
#include "progress/SaveSystem.h"

#include <nlohmann/json.hpp>

namespace rs {

std::string SaveCommand::ToJson(const SaveData& data) {
    nlohmann::ordered_json json;
    json["cash"] = data.cash;
    json["actualLevelNumber"] = data.actualLevelNumber;
    json["lastLevelIndex"] = data.lastLevelIndex;
    json["membersBought"] = data.membersBought;
    json["gridObjs"] = data.gridObjs;
    return json.dump();
}

std::string SaveCommand::SavePath() {
    const SaveSystem defaults;
    return SaveSystem::SavePathFor(Files::DataPath(), defaults.fileName + defaults.fileExtension,
                                   SaveSystem::PlatformIsAndroid());
}

int SaveCommand::Reset(bool yes, std::ostream& out, std::istream& in) {
    const std::string path = SavePath();
    if (!yes) {
        out << "Replace the save file " << path << " with a new game? Type yes to confirm: " << std::flush;
        std::string answer;
        if (!std::getline(in, answer) || (answer != "yes" && answer != "y")) {
            out << "Nothing changed.\n";
            return 1;
        }
    }
    std::string error;
    if (Files::Exists(path)) {
        const std::string kept = Files::MoveAside(path, ".bak", error);
        if (kept.empty()) {
            Log::Error("save: " + error);
            return 1;
        }
        out << "The old save file is kept as " << kept << "\n";
    }
    if (!Files::ReplaceAtomically(path, SaveCodec::Encode(SaveData{}), error)) {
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
    std::string error;
    const auto bytes = Files::ReadAll(path, error);
    if (!bytes) {
        Log::Error("save: " + error);
        return 1;
    }
    const auto decoded = SaveCodec::Decode(*bytes);
    if (!decoded.ok()) {
        Log::Error("save: " + path + " is not a save record: " + decoded.error);
        return 1;
    }
    out << ToJson(decoded.data) << '\n';
    return 0;
}

} // namespace rs
