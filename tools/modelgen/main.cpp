// Writes every shipped model as a binary glTF file:
//   rs_modelgen [OUTPUT_DIR]            write them (default assets/models)
//   rs_modelgen --check DIR             compare them with the files in DIR byte for byte; exit 1
//                                       naming each file that differs or is missing
#include "ShippedModels.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

// Returns 0 on success or after the help text, 1 for a failed model, a failed write or a
// difference, and 2 for an unknown option. --check only sets a flag, so it may stand before or
// after the folder; if several folders are given, the last one counts.
int main(int argc, char** argv) {
    bool check = false;
    std::string folder = "assets/models";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: rs_modelgen [OUTPUT_DIR] | --check DIR\n";
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "rs_modelgen: unknown option " << arg << "\n";
            return 2;
        } else {
            folder = arg;
        }
    }
    // Check mode creates nothing on disk, not even the folder.
    if (!check) {
        std::filesystem::create_directories(folder);
    }
    int differences = 0;
    for (const auto& file : modelgen::ShippedModels::All()) {
        std::ostringstream bytes(std::ios::binary);
        std::string error;
        // The model is serialised in memory first, so one that fails leaves its existing file
        // untouched.
        if (!file.model.Write(bytes, error)) {
            std::cerr << "rs_modelgen: " << file.name << ": " << error << "\n";
            return 1;
        }
        const std::string path = (std::filesystem::path(folder) / file.name).string();
        if (check) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream existing;
            existing << in.rdbuf();
            // Reading through rdbuf does not set the end-of-file state on the stream itself, so a
            // failed stream here means that the file could not be opened.
            if (!in || existing.str() != bytes.str()) {
                std::cerr << "rs_modelgen: " << path << (in ? " differs from" : " is missing;")
                          << " what the model tool makes (run rs_modelgen to write it)\n";
                // Carries on after a difference, so one run names them all.
                ++differences;
            }
            continue;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes.str();
        if (!out) {
            std::cerr << "rs_modelgen: cannot write " << path << "\n";
            return 1;
        }
    }
    return differences == 0 ? 0 : 1;
}
