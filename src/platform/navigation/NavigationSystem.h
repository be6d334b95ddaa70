#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshSettings.h"

#include <memory>
#include <string>
#include <vector>

namespace rs {

class Engine;
class NavMeshAgent;

// The engine's navigation: builds the mesh from the active NavMeshSurface and NavMeshObstacle boxes
// when a scene has been built (before its objects wake), with settings from project.json's
// "navigation" section, and steps the crowd on every physics step before physics runs. A scene
// without surfaces has no mesh; its agents log an error and stay off the mesh. The crowd's size,
// neighbour range (in agent radii) and avoidance quality come from the same section
// ("crowdMaxAgents", "crowdNeighbourRange", "crowdAvoidance": "none", "low", "medium", "good", "high").
class NavigationSystem : public EngineSystem {
public:
    static constexpr int kDefaultMaxAgents = 2048;
    static constexpr float kDefaultNeighbourRange = 8.0f;

    explicit NavigationSystem(Engine& engine);
    ~NavigationSystem() override;

    int Order() const override { return 10; }
    void OnSceneBuilt() override;
    void OnSceneUnloading() override;
    void FixedStep() override;

    // Rebuilds the mesh from the world as it is now and puts the registered agents back on it.
    // False (logged) when nothing could be built.
    bool Rebuild();

    const NavMeshData* mesh() const { return mesh_.get(); }
    NavCrowd* crowd() const { return crowd_.get(); }
    const NavMeshSettings& settings() const { return settings_; }
    int maxAgents() const { return maxAgents_; }
    float neighbourRange() const { return neighbourRange_; }
    NavAvoidance avoidance() const { return avoidance_; }

    // Called by NavMeshAgent on enable and disable.
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);

private:
    void ReadSettings();
    void Place(NavMeshAgent& agent);
    void Follow(NavMeshAgent& agent, float dt);

    Engine& engine_;
    NavMeshSettings settings_;
    int maxAgents_ = kDefaultMaxAgents;
    float neighbourRange_ = kDefaultNeighbourRange;
    NavAvoidance avoidance_ = NavAvoidance::Low;
    std::unique_ptr<NavMeshData> mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<NavMeshAgent*> agents_;       // enabled agents, in the order they were enabled
    std::vector<NavMeshAgent*> rootAgents_;   // this step's agents on root objects
    std::vector<NavMeshAgent*> nestedAgents_; // and below other objects
};

} // namespace rs
