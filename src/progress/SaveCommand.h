#pragma once

#include "progress/SaveData.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace rs {

// The save tool of the command line: `ringsquad save show` prints the save file of the data folder
// (where the game keeps it, Files::DataPath() placed as SaveSystem places it) as one JSON object.
class SaveCommand {
public:
    // {"cash": 400, "actualLevelNumber": 1, "lastLevelIndex": 1, "membersBought": 0, "gridObjs": [...]}
    static std::string ToJson(const SaveData& data);
    // Runs the command's words (`args`, e.g. {"show"}); the record goes to `out`, errors to the log.
    // Returns the process exit code: 0, or 1 on a missing or undecodable file or an unknown word.
    static int Run(const std::vector<std::string>& args, std::ostream& out);
    // `save reset`: after a "yes" read from `in` (or at once with `yes`), puts the default record in
    // place. The file it replaces is kept beside it (".bak", never over an earlier one).
    static int Reset(bool yes, std::ostream& out, std::istream& in);
    // The save file of the data folder.
    static std::string SavePath();
};

} // namespace rs
