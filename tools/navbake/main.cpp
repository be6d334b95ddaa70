// rs_navbake [OUTPUT_DIR]: loads every level of the build list headless, as the game loads it after
// the merge grid, and writes the navigation tile each one builds into OUTPUT_DIR (by default the data
// folder's navmesh/), one file per tile named by its input. Tiles of the folder that no level builds
// any more are removed. A level then loads without Recast's build; a level whose boxes changed since
// the bake builds its mesh as before until the tiles are baked again (a level test says so).

#include "game/GameModules.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavMeshTileCache.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: rs_navbake [OUTPUT_DIR]\n";
        return 2;
    }
    // A data folder of its own: the bake reads no player's save and writes none.
    const fs::path data = fs::temp_directory_path() / ("rs-navbake-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::create_directories(data, ec);
    int status = 0;
    {
        rs::RegisterAllTypes();
        rs::EngineOptions options;
        options.dataDir = data.string();
        options.headless = true;
        rs::Engine engine(options);
        std::vector<std::string> errors;
        if (!engine.Initialise(errors)) {
            for (const std::string& e : errors) {
                std::cerr << "rs_navbake: " << e << '\n';
            }
            fs::remove_all(data, ec);
            return 1;
        }
        rs::InstallSystems(engine);
        rs::NavMeshTileCache::UseShippedTiles(false);
        const fs::path out =
            argc == 2 ? fs::path(argv[1]) : fs::path(rs::Assets::Resolve(rs::NavMeshTileCache::kFolder));
        fs::create_directories(out, ec);
        if (ec) {
            std::cerr << "rs_navbake: cannot create " << out.string() << ": " << ec.message() << '\n';
            fs::remove_all(data, ec);
            return 1;
        }
        if (!engine.LoadSceneNow(0)) {
            std::cerr << "rs_navbake: the merge grid does not load\n";
            fs::remove_all(data, ec);
            return 1;
        }
        engine.Frame(1.0f / 60.0f);
        std::set<std::string> written;
        for (int index = 1; index < engine.SceneCount() && status == 0; ++index) {
            const std::string& name = engine.Scenes()[static_cast<size_t>(index)].name;
            rs::NavMeshTileCache::Clear();
            if (!engine.LoadSceneNow(index)) {
                std::cerr << "rs_navbake: " << name << " does not load\n";
                status = 1;
                break;
            }
            for (const auto& [input, tile] : rs::NavMeshTileCache::Entries()) {
                const fs::path file = out / fs::path(rs::NavMeshTileCache::FileName(input)).filename();
                std::ofstream stream(file, std::ios::binary | std::ios::trunc);
                const std::string bytes = rs::NavMeshTileCache::Encode(input, tile);
                stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                if (!stream) {
                    std::cerr << "rs_navbake: cannot write " << file.string() << '\n';
                    status = 1;
                    break;
                }
                written.insert(file.filename().string());
                std::cout << name << ": " << file.string() << " (" << bytes.size() << " bytes)\n";
            }
        }
        if (status == 0) {
            for (const fs::directory_entry& entry : fs::directory_iterator(out, ec)) {
                if (entry.path().extension() == ".navtile" &&
                    written.count(entry.path().filename().string()) == 0) {
                    std::cout << "removed " << entry.path().string() << " (no level builds it)\n";
                    fs::remove(entry.path(), ec);
                }
            }
        }
    }
    fs::remove_all(data, ec);
    return status;
}
