#pragma once

#include "platform/core/EngineSystem.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace rs {

class Engine;

// Live reload for people making levels (`--watch`): twice a second of real time it looks at the
// scene, template, material, model, controller and clip files below the assets folder. When one has
// changed, the running scene's file is built once on a scratch world; without errors the caches of
// templates, materials, meshes and animations are dropped and the scene loads again at the end of the
// frame (a battle restarts at its start; persistent objects, the save among them, are untouched).
// With errors the old scene keeps running and the errors are logged and kept in Errors() for the
// screen until the next successful reload.
class LiveReload : public EngineSystem {
public:
    explicit LiveReload(Engine& engine, float pollSeconds = 0.5f);

    int Order() const override { return 1000; }
    void Frame() override;

    // Errors of the last reload that was refused; empty after a successful one.
    const std::vector<std::string>& Errors() const { return errors_; }
    int Reloads() const { return reloads_; }

    // The files below the watched folders with their modification stamps.
    using Snapshot = std::map<std::string, std::pair<std::filesystem::file_time_type, uintmax_t>>;
    static Snapshot Scan(const std::filesystem::path& root);

private:
    // Checks the scene at `index` on a scratch world; fills errors_.
    bool Validate(int index);
    void Reload();

    Engine& engine_;
    float pollSeconds_;
    double nextPoll_ = 0.0;
    Snapshot snapshot_;
    std::vector<std::string> errors_;
    int reloads_ = 0;
    int lastScene_ = -1;
};

} // namespace rs
