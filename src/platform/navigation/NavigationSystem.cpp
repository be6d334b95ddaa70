/*
 * Builds the scene's navigation mesh from marker boxes and moves agents over it with a crowd
 * simulation. OnSceneBuilt reads the settings, builds mesh and crowd, and places the agents that
 * registered while the scene loaded; later ones are placed as they register. Each FixedStep passes
 * outside moves to the crowd, advances it and writes the results back to the transforms. An agent
 * id of 0 means "not in the crowd", and ids are reset whenever the crowd is dropped.
 */
#include "platform/navigation/NavigationSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rs {
namespace {

constexpr const char* kProjectFile = "assets/project.json";
// Below this horizontal speed the agent keeps its heading.
constexpr float kTurnMinSpeed = 0.05f;

// Walks up to the root, since one inactive ancestor is enough to switch an object off. Templates
// do not count as part of the scene.
bool ActiveInScene(const GameObject& object) {
    if (object.IsTemplate()) {
        return false;
    }
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        if (!t->gameObject().activeSelf()) {
            return false;
        }
    }
    return true;
}

// Shared by surfaces and obstacles, which both offer `center` and `size`. A box that AddBox
// refuses is left out and the others still go in.
template <typename Marker>
void AddBoxes(World& world, NavMeshBuilder& builder, NavArea area, const char* typeName) {
    // Before the scene wakes nothing is active in the hierarchy yet, so look at the active flags.
    std::vector<Marker*> markers;
    for (GameObject* root : world.Roots()) {
        if (root != nullptr) {
            const std::vector<Marker*> found = root->GetComponentsInChildren<Marker>(true);
            markers.insert(markers.end(), found.begin(), found.end());
        }
    }
    for (Marker* marker : markers) {
        const GameObject& object = marker->gameObject();
        if (!ActiveInScene(object)) {
            continue;
        }
        const Transform& t = object.transform();
        // AddBox refuses negative sizes, and a mirrored object has a negative scale, hence the
        // abs. Size (2, 1, 4) with scale (-1, 1, 1) gives half extents (1, 0.5, 2).
        const Vec3 half = glm::abs(marker->size * t.lossyScale()) * 0.5f;
        builder.AddBox(t.TransformPoint(marker->center), half, t.rotation(), area,
                       std::string(typeName) + " on '" + object.Path() + "'");
    }
}

} // namespace

NavigationSystem::NavigationSystem(Engine& engine) : engine_(engine) {
    ReadSettings();
}

// Agents still registered hold a pointer to this system, so it is cleared before the system goes
// away.
NavigationSystem::~NavigationSystem() {
    for (NavMeshAgent* agent : agents_) {
        agent->id_ = 0;
        agent->system_ = nullptr;
    }
}

// Starts again from the defaults on each call, so a key removed from the project file does not
// keep its earlier value. A bad value is logged and leaves the default in place, and reading goes
// on with the next key.
void NavigationSystem::ReadSettings() {
    const ProjectSettings& project = engine_.project();
    settings_ = NavMeshSettings{};
    maxAgents_ = kDefaultMaxAgents;
    neighbourRange_ = kDefaultNeighbourRange;
    avoidance_ = NavAvoidance::Low;
    settings_.agentRadius = project.agentRadius;
    settings_.agentHeight = project.agentHeight;
    settings_.agentMaxClimb = project.agentClimb;
    settings_.agentMaxSlope = project.agentSlope;
    const auto section = project.raw.find("navigation");
    if (section == project.raw.end() || !section->is_object()) {
        return;
    }
    struct Entry {
        const char* name;
        float* value;
    };
    const Entry floats[] = {{"cellSize", &settings_.cellSize},
                            {"cellHeight", &settings_.cellHeight},
                            {"maxEdgeLength", &settings_.maxEdgeLength},
                            {"maxSimplificationError", &settings_.maxSimplificationError},
                            {"detailSampleDistance", &settings_.detailSampleDistance},
                            {"detailSampleMaxError", &settings_.detailSampleMaxError}};
    for (const Entry& entry : floats) {
        if (const auto it = section->find(entry.name); it != section->end()) {
            if (const auto number = JsonText::Float(*it)) {
                *entry.value = *number;
            } else {
                Log::Error(std::string(kProjectFile) + ": navigation." + entry.name + " must be a number");
            }
        }
    }
    struct IntEntry {
        const char* name;
        int* value;
    };
    const IntEntry ints[] = {{"minRegionArea", &settings_.minRegionArea},
                             {"mergeRegionArea", &settings_.mergeRegionArea},
                             {"maxVertsPerPoly", &settings_.maxVertsPerPoly}};
    for (const IntEntry& entry : ints) {
        if (const auto it = section->find(entry.name); it != section->end()) {
            // Both tests are needed: 64.0 is a whole number but is stored as a float in the JSON,
            // so it is refused.
            if (const auto number = JsonText::Int(*it); it->is_number_integer() && number) {
                *entry.value = *number;
            } else {
                Log::Error(std::string(kProjectFile) + ": navigation." + entry.name + " must be an integer");
            }
        }
    }
    if (const auto it = section->find("crowdMaxAgents"); it != section->end()) {
        // The type is tested first because get throws on a string or an object. The range is
        // tested in 64 bits: 4294967297 narrowed to int would usually become 1 and pass.
        if (it->is_number_integer() && it->get<int64_t>() >= 1 && it->get<int64_t>() <= 65535) {
            maxAgents_ = it->get<int>();
        } else {
            Log::Error(std::string(kProjectFile) +
                       ": navigation.crowdMaxAgents must be an integer from 1 to 65535");
        }
    }
    if (const auto it = section->find("crowdNeighbourRange"); it != section->end()) {
        if (it->is_number() && std::isfinite(it->get<float>()) && it->get<float>() > 0.0f) {
            neighbourRange_ = it->get<float>();
        } else {
            Log::Error(std::string(kProjectFile) +
                       ": navigation.crowdNeighbourRange must be a positive number (agent radii)");
        }
    }
    if (const auto it = section->find("crowdAvoidance"); it != section->end()) {
        static constexpr std::pair<const char*, NavAvoidance> kNames[] = {{"none", NavAvoidance::None},
                                                                          {"low", NavAvoidance::Low},
                                                                          {"medium", NavAvoidance::Medium},
                                                                          {"good", NavAvoidance::Good},
                                                                          {"high", NavAvoidance::High}};
        // Stays false for an unknown name and for a value that is not a string. The comparison is
        // case-sensitive, so "High" is logged and the default, low, is kept.
        bool known = false;
        for (const auto& [name, value] : kNames) {
            if (it->is_string() && it->get<std::string>() == name) {
                avoidance_ = value;
                known = true;
            }
        }
        if (!known) {
            Log::Error(std::string(kProjectFile) + ": navigation.crowdAvoidance must be one of \"none\", "
                                                   "\"low\", \"medium\", \"good\", \"high\"");
        }
    }
}

// Drops the old mesh and crowd first, so after a false result there is neither and registered
// agents keep id 0. False comes without a log message when the scene has no floor, and with one
// when the build fails. It uses the settings as last read.
bool NavigationSystem::Rebuild() {
    for (NavMeshAgent* agent : agents_) {
        agent->id_ = 0;
    }
    // The crowd was made from *mesh_, so it has to go before the mesh does.
    crowd_.reset();
    mesh_.reset();

    NavMeshBuilder builder;
    AddBoxes<NavMeshSurface>(engine_.world(), builder, NavArea::Walkable, "NavMeshSurface");
    // Checked before the obstacles are added, so the count covers floor alone; a scene with only
    // obstacles ends here too.
    if (builder.TriangleCount() == 0) {
        return false; // a scene without navigation
    }
    AddBoxes<NavMeshObstacle>(engine_.world(), builder, NavArea::Obstacle, "NavMeshObstacle");
    NavMeshBuildResult result = builder.Build(settings_);
    if (!result.mesh) {
        Log::Error("Navigation: " + result.error);
        return false;
    }
    // The mesh must sit in its member before the crowd is made from it.
    mesh_ = std::move(result.mesh);
    crowd_ =
        std::make_unique<NavCrowd>(*mesh_, maxAgents_, settings_.agentRadius, avoidance_, neighbourRange_);
    for (NavMeshAgent* agent : agents_) {
        Place(*agent);
    }
    return true;
}

// The settings are read anew first, so the build uses the project's current values and not those
// from construction.
void NavigationSystem::OnSceneBuilt() {
    ReadSettings();
    Rebuild();
}

// Agents stay in agents_ with id 0. FixedStep then returns at once, and RemoveAgent skips the
// crowd and only unlists them.
void NavigationSystem::OnSceneUnloading() {
    for (NavMeshAgent* agent : agents_) {
        agent->id_ = 0;
    }
    crowd_.reset();
    mesh_.reset();
}

namespace {
// Within this distance of the mesh an agent is placed where it stands (Detour snaps it).
constexpr float kDirectPlacement = 0.5f;
} // namespace

// Puts an agent into the crowd at its object's position, moving the object first when it stands
// too far from the mesh. On failure the id stays 0 and FixedStep leaves the agent alone.
void NavigationSystem::Place(NavMeshAgent& agent) {
    agent.id_ = 0;
    if (crowd_ == nullptr) {
        Log::Error("NavMeshAgent on '" + agent.gameObject().Path() + "': the scene has no navigation mesh");
        return;
    }
    Vec3 start = agent.transform().position();
    if (mesh_ != nullptr && !mesh_->SamplePosition(start, kDirectPlacement)) {
        // An agent placed a little above or beside the mesh (a tower drops its owner from 5 units up)
        // lands on the nearest point of the mesh below it, as the object would have fallen there.
        const float reach = std::max(6.0f, agent.params_.height * 3.0f);
        if (const auto landing = mesh_->SamplePosition(start, reach)) {
            start = *landing;
            agent.transform().SetPosition(start);
        }
    }
    // When no landing was found, `start` is still the object's own position, and the crowd decides
    // whether it can take the agent there.
    agent.id_ = crowd_->AddAgent(start, agent.params_);
    if (agent.id_ == 0) {
        Log::Error("NavMeshAgent on '" + agent.gameObject().Path() + "' is not on the navigation mesh");
        return;
    }
    // Recorded after the SetPosition above; otherwise the next FixedStep would take that move for
    // an outside one and warp the agent.
    agent.writtenVersion_ = agent.transform().Version();
}

// The search keeps an agent from being listed twice, which would make FixedStep process it twice
// per step.
void NavigationSystem::AddAgent(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) {
        agents_.push_back(&agent);
    }
    // Before the scene's mesh exists (objects woken while the scene loads) the build places it.
    if (crowd_ != nullptr) {
        Place(agent);
    }
}

// The crowd needs the id to release the agent, so the id is cleared afterwards.
void NavigationSystem::RemoveAgent(NavMeshAgent& agent) {
    if (crowd_ != nullptr && agent.id_ != 0) {
        crowd_->RemoveAgent(agent.id_);
    }
    agent.id_ = 0;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

// Copies the crowd's result to the object. Position and rotation can be switched off separately,
// and the transform's version is stored last so that it covers both writes.
void NavigationSystem::Follow(NavMeshAgent& agent, float dt) {
    Transform& t = agent.transform();
    if (agent.updatePosition_) {
        t.SetPosition(crowd_->Position(agent.id_));
    }
    if (agent.updateRotation_) {
        const Vec3 v = crowd_->Velocity(agent.id_);
        // Dropping the vertical part keeps the agent upright on slopes.
        const Vec3 heading(v.x, 0.0f, v.z);
        if (glm::length(heading) > kTurnMinSpeed) {
            const Quat goal = math::LookRotation(heading, math::kUp);
            // Turns by at most angularSpeed times dt: a speed of 360 at a step of 0.02 allows 7.2
            // per step.
            t.SetRotation(math::RotateTowards(t.rotation(), goal, agent.params_.angularSpeed * dt));
        }
    }
    agent.writtenVersion_ = t.Version();
}

// The order matters: outside moves go into the crowd before Update, or Follow would overwrite them
// with the crowd's old positions.
void NavigationSystem::FixedStep() {
    if (crowd_ == nullptr) {
        return;
    }
    const float dt = Time::fixedDeltaTime();
    for (NavMeshAgent* agent : agents_) {
        // Someone else placed the object (a spawn, a teleport, physics handing it back): follow.
        if (agent->id_ != 0 && agent->updatePosition_ &&
            agent->transform().Version() != agent->writtenVersion_) {
            const bool onMesh = crowd_->Warp(agent->id_, agent->transform().position());
            // Knock-backs push bots off the mesh many times a battle: say it once per agent until it
            // is placed on the mesh again.
            if (!onMesh && !agent->warnedOffMesh_) {
                Log::Warning(
                    "NavMeshAgent on '" + agent->gameObject().Path() +
                    "' was moved off the navigation mesh; it goes back to its last place on the mesh");
            }
            agent->warnedOffMesh_ = !onMesh;
        }
    }
    crowd_->Update(dt);
    // Root agents follow first; an agent below another object reads its parents and follows
    // afterwards, in order.
    rootAgents_.clear();
    nestedAgents_.clear();
    for (NavMeshAgent* agent : agents_) {
        // Agents that could not be placed have no crowd entry for Follow to read.
        if (agent->id_ != 0) {
            (agent->transform().parent() == nullptr ? rootAgents_ : nestedAgents_).push_back(agent);
        }
    }
    for (NavMeshAgent* agent : rootAgents_) {
        Follow(*agent, dt);
    }
    // Had a child been written first, its parent's later move would carry it away from the
    // position just set.
    for (NavMeshAgent* agent : nestedAgents_) {
        Follow(*agent, dt);
    }
}

} // namespace rs
