#pragma once

#include "platform/core/Math.h"
#include "platform/navigation/NavAgentParams.h"
#include "platform/navigation/NavMeshData.h"

#include <cstdint>
#include <optional>
#include <vector>

class dtCrowd;
struct dtCrowdAgent;

namespace rs {

// Index + generation of an agent of a NavCrowd; 0 is no agent.
using NavAgentId = std::uint32_t;

// Quality of the velocity sampling agents use to avoid each other. Low suits a few hundred agents.
enum class NavAvoidance : unsigned char { None, Low, Medium, Good, High };

// Agents walking on one NavMeshData (a dtCrowd). Positions are the agents' feet, on the mesh surface.
// Update runs on the fixed step (0.02 s); a long step scatters agents. Main thread only.
//
// Detour has no stopping distance: each update the crowd caps an agent's speed so that it can brake
// at its acceleration to stop `stoppingDistance` short of the end of its path, and clears the move
// target once it is that close (within kArrivalTolerance). A destination that moves by less than
// kRetargetDistance is passed on at most every kRetargetInterval, so a chased goal does not starve
// Detour's path queue. Functions given an unknown id do nothing and report false, zero or nothing.
class NavCrowd {
public:
    static constexpr float kArrivalTolerance = 0.05f;
    static constexpr float kRetargetDistance = 0.5f;
    static constexpr float kRetargetInterval = 0.25f;

    static constexpr float kDefaultNeighbourRange = 12.0f;

    // `mesh` must outlive the crowd. `maxAgentRadius` 0 takes the mesh's agent radius. Each agent
    // looks for neighbours to avoid within `neighbourRange` of its own radii.
    explicit NavCrowd(const NavMeshData& mesh, int maxAgents = 256, float maxAgentRadius = 0.0f,
                      NavAvoidance avoidance = NavAvoidance::Low,
                      float neighbourRange = kDefaultNeighbourRange);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    bool IsValid() const { return crowd_ != nullptr; }
    const NavMeshData& Mesh() const { return mesh_; }

    // Adds an agent whose feet are within the crowd's placement box (about 2 × 1.5 × 2 radii) of the
    // mesh. Off the mesh, bad numbers or a full crowd: logs an error and returns 0.
    NavAgentId AddAgent(const Vec3& feet, const NavAgentParams& params);
    void RemoveAgent(NavAgentId id);
    bool IsAgent(NavAgentId id) const;
    int AgentCount() const { return agentCount_; }

    // Bad values are logged and leave the previous ones in place.
    bool SetParams(NavAgentId id, const NavAgentParams& params);
    NavAgentParams Params(NavAgentId id) const;

    // Sets out for the mesh point nearest `target` within DestinationExtents. False (and nothing
    // changes) when the target is not finite (logged), off the mesh or on a part of the mesh the
    // agent cannot reach. A stopped agent keeps the destination for Resume.
    bool SetDestination(NavAgentId id, const Vec3& target);
    // The accepted destination (the mesh point), if any.
    std::optional<Vec3> Destination(NavAgentId id) const;
    // Forgets the destination; the agent brakes to a halt.
    void ResetPath(NavAgentId id);

    // A stopped agent brakes at its acceleration and stays put; resuming sets out for the kept
    // destination again unless the agent had arrived.
    void SetStopped(NavAgentId id, bool stopped);
    bool IsStopped(NavAgentId id) const;
    // True while the path to the destination is being looked for.
    bool PathPending(NavAgentId id) const;
    // True from an accepted destination until the agent arrives or the path is reset.
    bool HasPath(NavAgentId id) const;

    Vec3 Position(NavAgentId id) const;
    Vec3 Velocity(NavAgentId id) const;
    Vec3 DesiredVelocity(NavAgentId id) const;
    // Along the path to its end: 0 without a destination, infinity while the end is not yet in view
    // (path pending, or more than a few corners away).
    float RemainingDistance(NavAgentId id) const;

    // Moves the agent to the mesh point nearest `feet` (same box as AddAgent), keeping its
    // destination. False when that is off the mesh or not finite.
    bool Warp(NavAgentId id, const Vec3& feet);

    Vec3 DestinationExtents() const { return destinationExtents_; }
    void SetDestinationExtents(const Vec3& halfExtents) { destinationExtents_ = halfExtents; }

    // Advances every agent by dt seconds; a non-positive or non-finite dt is ignored (the latter logged).
    void Update(float dt);

private:
    enum class Move : unsigned char { Idle, Moving, Arrived };

    struct Agent {
        bool alive = false;
        std::uint16_t generation = 0;
        int crowdIndex = -1;
        NavAgentParams params;
        Move move = Move::Idle;
        bool stopped = false;
        bool requested = false; // a move target is with Detour
        NavMeshData::PolyRef destinationRef = 0;
        Vec3 destination{0.0f};
        Vec3 requestedTarget{0.0f};
        float sinceRequest = 0.0f;
    };

    Agent* Find(NavAgentId id);
    const Agent* Find(NavAgentId id) const;
    const dtCrowdAgent& CrowdAgent(const Agent& agent) const;
    bool AddToCrowd(Agent& agent, const Vec3& feet);
    void Request(Agent& agent);
    void CancelRequest(Agent& agent);
    void ApplyParams(const Agent& agent, float maxSpeed);
    void Brake(Agent& agent);
    // Path length to the end when the end is among the agent's corners.
    static std::optional<float> DistanceToEnd(const dtCrowdAgent& agent);

    const NavMeshData& mesh_;
    dtCrowd* crowd_ = nullptr;
    NavAvoidance avoidance_;
    float neighbourRange_;
    Vec3 destinationExtents_{2.0f, 2.0f, 2.0f};
    std::vector<Agent> agents_;
    std::vector<std::uint32_t> freeSlots_;
    int agentCount_ = 0;
    int maxAgents_;
};

} // namespace rs
