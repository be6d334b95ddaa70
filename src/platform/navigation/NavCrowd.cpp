/*
 * Steers agents through a Detour crowd, adding stable ids, stopping distances and throttled
 * retargeting. An accepted destination is snapped to the mesh, stored in the agent's record and
 * handed to Detour by Request. Update then re-sends destinations that have moved, lowers the speed
 * of agents nearing their end, and finally steps the crowd. In a record, `move` holds what the
 * caller wants and `requested` whether Detour currently has a target; they differ while an agent
 * is stopped. Public calls reach a record through Find, which rejects stale ids.
 */
#include "platform/navigation/NavCrowd.h"

#include "platform/core/Log.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace rs {
namespace {

// An id holds a 1-based slot in its low 16 bits and the slot's generation above them. Slot 3 in
// generation 1 is 65536 + 3 = 65539.
constexpr std::uint32_t kSlotBits = 16;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1u;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vec3 ToVec3(const float* v) {
    return Vec3(v[0], v[1], v[2]);
}

std::string Describe(const Vec3& v) {
    // Huge coordinates are cut off at 95 characters, since snprintf keeps within the buffer.
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return text;
}

// The sampling presets of Recast's crowd demo: low, medium, good, high.
void SetAvoidancePresets(dtCrowd& crowd) {
    struct Preset {
        unsigned char divs, rings, depth;
    };
    constexpr Preset kPresets[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    // Starts from a copy of the crowd's own set 0, so the fields not assigned below keep Detour's
    // values.
    dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
    for (int i = 0; i < 4; ++i) {
        params.velBias = 0.5f;
        params.adaptiveDivs = kPresets[i].divs;
        params.adaptiveRings = kPresets[i].rings;
        params.adaptiveDepth = kPresets[i].depth;
        crowd.setObstacleAvoidanceParams(i, &params);
    }
}

} // namespace

// The agent limit is clamped to 65535 so that slot numbers fit their half of an id. A neighbour
// range that is not finite and positive falls back to the default.
NavCrowd::NavCrowd(const NavMeshData& mesh, int maxAgents, float maxAgentRadius, NavAvoidance avoidance,
                   float neighbourRange)
    : mesh_(mesh), avoidance_(avoidance),
      neighbourRange_(std::isfinite(neighbourRange) && neighbourRange > 0.0f ? neighbourRange
                                                                             : kDefaultNeighbourRange),
      maxAgents_(std::clamp(maxAgents, 1, static_cast<int>(kSlotMask))) {
    const float radius = maxAgentRadius > 0.0f ? maxAgentRadius : mesh.Settings().agentRadius;
    crowd_ = dtAllocCrowd();
    if (crowd_ == nullptr || !crowd_->init(maxAgents_, radius, mesh.Detour())) {
        Log::Error("NavCrowd: Detour could not set up a crowd of " + std::to_string(maxAgents_) + " agents");
        dtFreeCrowd(crowd_);
        // A null crowd makes AddAgent fail, so no id ever resolves. That is why, of the other
        // methods, only Update has to check for it.
        crowd_ = nullptr;
        return;
    }
    SetAvoidancePresets(*crowd_);
}

NavCrowd::~NavCrowd() {
    dtFreeCrowd(crowd_);
}

NavCrowd::Agent* NavCrowd::Find(NavAgentId id) {
    return const_cast<Agent*>(static_cast<const NavCrowd*>(this)->Find(id));
}

// Slot 0 is refused, which makes id 0 invalid. The generation check refuses an id whose slot has
// since been given to another agent. The returned pointer lasts only until AddAgent grows agents_.
const NavCrowd::Agent* NavCrowd::Find(NavAgentId id) const {
    const std::uint32_t slot = id & kSlotMask;
    if (slot == 0 || slot > agents_.size()) {
        return nullptr;
    }
    const Agent& agent = agents_[slot - 1];
    return agent.alive && agent.generation == (id >> kSlotBits) ? &agent : nullptr;
}

const dtCrowdAgent& NavCrowd::CrowdAgent(const Agent& agent) const {
    // Live agents always have a slot; the empty agent keeps a broken invariant from crashing.
    static const dtCrowdAgent kNoAgent{};
    const dtCrowdAgent* crowdAgent = agent.crowdIndex >= 0 ? crowd_->getAgent(agent.crowdIndex) : nullptr;
    return crowdAgent != nullptr ? *crowdAgent : kNoAgent;
}

// Detour replaces an agent's whole parameter set, so it is rebuilt in full here even when just the
// speed cap changes. `maxSpeed` is separate from the agent's own speed because Brake passes a
// lower one.
void NavCrowd::ApplyParams(const Agent& agent, float maxSpeed) {
    dtCrowdAgentParams params{};
    params.radius = agent.params.radius;
    params.height = agent.params.height;
    params.maxAcceleration = agent.params.acceleration;
    params.maxSpeed = maxSpeed;
    // Ranges scale with the agent's size: at radius 0.4 and the default range of 12, neighbours
    // are looked for within 4.8 m.
    params.collisionQueryRange = agent.params.radius * neighbourRange_;
    params.pathOptimizationRange = agent.params.radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (avoidance_ != NavAvoidance::None) {
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // Low to High are 1 to 4 in the enum, while the presets are numbered 0 to 3.
        params.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(avoidance_) - 1);
    }
    params.queryFilterType = 0;
    if (agent.crowdIndex >= 0) {
        crowd_->updateAgentParameters(agent.crowdIndex, &params);
    }
}

// Checks the mesh first, because Detour would accept a position off the mesh and hold the agent in
// an invalid state. The agent starts at the snapped point, not at `feet`.
bool NavCrowd::AddToCrowd(Agent& agent, const Vec3& feet) {
    Vec3 nearest{0.0f};
    if (mesh_.FindNearestPoly(feet, ToVec3(crowd_->getQueryHalfExtents()), &nearest) == 0) {
        Log::Error("NavCrowd: no navigation mesh at " + Describe(feet) + " to place an agent on");
        return false;
    }
    dtCrowdAgentParams params{};
    params.radius = agent.params.radius;
    params.height = agent.params.height;
    // Placeholder ranges: the real set is applied below, as ApplyParams needs the crowd index that
    // addAgent returns.
    params.collisionQueryRange = 1.0f;
    params.pathOptimizationRange = 1.0f;
    const float position[3] = {nearest.x, nearest.y, nearest.z};
    agent.crowdIndex = crowd_->addAgent(position, &params);
    if (agent.crowdIndex < 0) {
        Log::Error("NavCrowd: the crowd is full (" + std::to_string(maxAgents_) + " agents)");
        return false;
    }
    ApplyParams(agent, agent.params.speed);
    return true;
}

NavAgentId NavCrowd::AddAgent(const Vec3& feet, const NavAgentParams& params) {
    if (crowd_ == nullptr) {
        Log::Error("NavCrowd::AddAgent: the crowd failed to initialise");
        return 0;
    }
    if (!Finite(feet)) {
        Log::Error("NavCrowd::AddAgent: the position is not a finite number");
        return 0;
    }
    if (const std::string problem = params.Validate(); !problem.empty()) {
        Log::Error("NavCrowd::AddAgent: " + problem);
        return 0;
    }
    // The candidate joins the crowd before a slot is taken, so a failure leaves agents_ and
    // freeSlots_ as they were.
    Agent candidate;
    candidate.params = params;
    if (!AddToCrowd(candidate, feet)) {
        return 0;
    }
    std::uint32_t slot = 0;
    // A new slot is made only when no freed one is left, so the vector does not outgrow the
    // crowd's limit.
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        agents_.emplace_back();
        slot = static_cast<std::uint32_t>(agents_.size());
    }
    Agent& agent = agents_[slot - 1];
    // The generation belongs to the slot and must survive the overwrite below. A slot's first
    // agent has generation 0, so the very first id is 1; once that agent is removed, the slot's
    // next id is 65537.
    candidate.generation = agent.generation;
    candidate.alive = true;
    agent = candidate;
    ++agentCount_;
    return slot | (static_cast<std::uint32_t>(agent.generation) << kSlotBits);
}

void NavCrowd::RemoveAgent(NavAgentId id) {
    Agent* agent = Find(id);
    if (agent == nullptr) {
        return;
    }
    crowd_->removeAgent(agent->crowdIndex);
    // Raising the generation invalidates ids still held by callers. After 65535 the cast wraps to
    // 0, which is stored as 1.
    const std::uint16_t generation = static_cast<std::uint16_t>(agent->generation + 1u);
    *agent = Agent{};
    // Generation 0 would make slot-only ids look valid again.
    agent->generation = generation == 0 ? 1 : generation;
    freeSlots_.push_back(id & kSlotMask);
    --agentCount_;
}

bool NavCrowd::IsAgent(NavAgentId id) const {
    return Find(id) != nullptr;
}

bool NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params) {
    Agent* agent = Find(id);
    if (agent == nullptr) {
        return false;
    }
    if (const std::string problem = params.Validate(); !problem.empty()) {
        Log::Error("NavCrowd::SetParams: " + problem);
        return false;
    }
    agent->params = params;
    // Lifts any braking cap as well; the next Update works it out again if the agent is near its
    // end.
    ApplyParams(*agent, params.speed);
    return true;
}

NavAgentParams NavCrowd::Params(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent != nullptr ? agent->params : NavAgentParams{};
}

// Resets the timer even when Detour refuses the target, so Update retries after kRetargetInterval
// instead of on the next step. Full speed is restored because Brake may have lowered it for the
// previous target.
void NavCrowd::Request(Agent& agent) {
    const float target[3] = {agent.destination.x, agent.destination.y, agent.destination.z};
    agent.requested = crowd_->requestMoveTarget(agent.crowdIndex, agent.destinationRef, target);
    agent.requestedTarget = agent.destination;
    agent.sinceRequest = 0.0f;
    ApplyParams(agent, agent.params.speed);
}

// Leaves `move` and the destination alone: callers decide whether the agent is now idle, arrived
// or merely stopped.
void NavCrowd::CancelRequest(Agent& agent) {
    if (agent.requested) {
        crowd_->resetMoveTarget(agent.crowdIndex);
        agent.requested = false;
    }
    ApplyParams(agent, agent.params.speed);
}

bool NavCrowd::SetDestination(NavAgentId id, const Vec3& target) {
    Agent* agent = Find(id);
    if (agent == nullptr) {
        return false;
    }
    if (!Finite(target)) {
        Log::Error("NavCrowd::SetDestination: the target is not a finite number");
        return false;
    }
    Vec3 point{0.0f};
    const NavMeshData::PolyRef ref = mesh_.FindNearestPoly(target, destinationExtents_, &point);
    if (ref == 0) {
        return false;
    }
    const dtCrowdAgent& crowdAgent = CrowdAgent(*agent);
    // Compares mesh islands to reject unreachable targets at once, without waiting for a path
    // search to fail. Nothing in the record has changed up to here.
    if (mesh_.IslandOf(crowdAgent.corridor.getFirstPoly()) != mesh_.IslandOf(ref)) {
        return false;
    }
    const bool underWay = agent->move != Move::Idle;
    // Measured from the target Detour was given, not from the last destination, so small moves add
    // up: three steps of 0.02 make 0.06 and pass the 0.05 tolerance.
    const float shift = glm::length(point - agent->requestedTarget);
    agent->destination = point;
    agent->destinationRef = ref;
    // Detour is told nothing yet; SetStopped(false) sends the request.
    if (agent->stopped) {
        agent->move = Move::Moving;
        return true;
    }
    // An agent that has arrived counts as under way too, so asking again for the same spot does
    // not set it off. A shift of 0.03 is ignored here, 0.3 is left to Update, and 2.0 is requested
    // at once.
    if (underWay && shift <= kArrivalTolerance) {
        return true;
    }
    agent->move = Move::Moving;
    // Small moves of a chased goal wait for Update's retarget interval.
    if (!underWay || shift > kRetargetDistance) {
        Request(*agent);
    }
    return true;
}

std::optional<Vec3> NavCrowd::Destination(NavAgentId id) const {
    const Agent* agent = Find(id);
    if (agent == nullptr || agent->move == Move::Idle) {
        return std::nullopt;
    }
    return agent->destination;
}

void NavCrowd::ResetPath(NavAgentId id) {
    Agent* agent = Find(id);
    if (agent == nullptr) {
        return;
    }
    CancelRequest(*agent);
    agent->move = Move::Idle;
}

// Stopping keeps `move` as it is, so resuming can tell an unfinished journey, which is requested
// again, from an arrived or idle agent, which stays put.
void NavCrowd::SetStopped(NavAgentId id, bool stopped) {
    Agent* agent = Find(id);
    if (agent == nullptr || agent->stopped == stopped) {
        return;
    }
    agent->stopped = stopped;
    if (stopped) {
        CancelRequest(*agent);
    } else if (agent->move == Move::Moving) {
        Request(*agent);
    }
}

bool NavCrowd::IsStopped(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent != nullptr && agent->stopped;
}

bool NavCrowd::PathPending(NavAgentId id) const {
    const Agent* agent = Find(id);
    if (agent == nullptr || !agent->requested) {
        return false;
    }
    const unsigned char state = CrowdAgent(*agent).targetState;
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavCrowd::HasPath(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent != nullptr && agent->move == Move::Moving;
}

Vec3 NavCrowd::Position(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent != nullptr ? ToVec3(CrowdAgent(*agent).npos) : Vec3(0.0f);
}

Vec3 NavCrowd::Velocity(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent != nullptr ? ToVec3(CrowdAgent(*agent).vel) : Vec3(0.0f);
}

Vec3 NavCrowd::DesiredVelocity(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent != nullptr ? ToVec3(CrowdAgent(*agent).dvel) : Vec3(0.0f);
}

// Detour exposes just the next few corners of a path, so the length is known only when the last of
// them is flagged as the end; otherwise the result is empty.
std::optional<float> NavCrowd::DistanceToEnd(const dtCrowdAgent& agent) {
    if (agent.ncorners == 0) {
        // Corners closer than a centimetre are pruned: the agent is at the end.
        return glm::length(ToVec3(agent.targetPos) - ToVec3(agent.npos));
    }
    if ((agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END) == 0) {
        return std::nullopt;
    }
    float length = 0.0f;
    Vec3 from = ToVec3(agent.npos);
    // Sums the legs from the agent through its corners: from (0,0,0) by (3,0,0) to (3,0,4) gives 3
    // + 4 = 7. Corners are packed as three floats each.
    for (int i = 0; i < agent.ncorners; ++i) {
        const Vec3 corner = ToVec3(&agent.cornerVerts[i * 3]);
        length += glm::length(corner - from);
        from = corner;
    }
    return length;
}

float NavCrowd::RemainingDistance(NavAgentId id) const {
    const Agent* agent = Find(id);
    if (agent == nullptr || agent->move == Move::Idle) {
        return 0.0f;
    }
    const dtCrowdAgent& crowdAgent = CrowdAgent(*agent);
    if (agent->requested && crowdAgent.targetState == DT_CROWDAGENT_TARGET_VALID) {
        return DistanceToEnd(crowdAgent).value_or(std::numeric_limits<float>::infinity());
    }
    if (agent->requested) {
        return std::numeric_limits<float>::infinity();
    }
    // Without a request, as when stopped or arrived, there is no path to follow, so this is the
    // straight line to the destination.
    return glm::length(agent->destination - ToVec3(crowdAgent.npos));
}

// The id stays valid although the agent may get another crowd index. The mesh is tested before the
// agent is taken out, so a bad position leaves it where it was, with its path intact.
bool NavCrowd::Warp(NavAgentId id, const Vec3& feet) {
    Agent* agent = Find(id);
    if (agent == nullptr) {
        return false;
    }
    if (!Finite(feet)) {
        Log::Error("NavCrowd::Warp: the position is not a finite number");
        return false;
    }
    if (mesh_.FindNearestPoly(feet, ToVec3(crowd_->getQueryHalfExtents())) == 0) {
        return false;
    }
    // Detour owns agent positions; re-adding is its supported way to move one.
    const Vec3 previous = ToVec3(CrowdAgent(*agent).npos);
    crowd_->removeAgent(agent->crowdIndex);
    // Detour's move target went with the removed agent, so an unfinished journey has to be
    // requested again below.
    agent->requested = false;
    if (!AddToCrowd(*agent, feet)) {
        AddToCrowd(*agent, previous); // the slot just freed cannot be taken
        return false;
    }
    if (agent->move == Move::Moving && !agent->stopped) {
        Request(*agent);
    }
    return true;
}

// Expects an agent with a request. It caps the speed near the end of the path, or ends the request
// on arrival or failure; while the path is pending or its end out of view, the cap stays as it is.
void NavCrowd::Brake(Agent& agent) {
    const dtCrowdAgent& crowdAgent = CrowdAgent(agent);
    if (crowdAgent.targetState == DT_CROWDAGENT_TARGET_FAILED) {
        agent.requested = false;
        // A failed path drops the destination, so Destination and HasPath then report none.
        agent.move = Move::Idle;
        return;
    }
    if (crowdAgent.targetState != DT_CROWDAGENT_TARGET_VALID) {
        return;
    }
    const std::optional<float> remaining = DistanceToEnd(crowdAgent);
    if (!remaining) {
        return;
    }
    const float stop = agent.params.stoppingDistance;
    if (*remaining <= stop + kArrivalTolerance) {
        CancelRequest(agent);
        // If the destination has moved since the request, the agent reached an outdated target. It
        // stays Moving, and Update requests the new one once the interval has passed.
        if (glm::length(agent.destination - agent.requestedTarget) <= kArrivalTolerance) {
            agent.move = Move::Arrived;
        }
        return;
    }
    // The speed from which braking at the agent's acceleration ends at the stopping distance.
    const float braking = std::sqrt(2.0f * agent.params.acceleration * (*remaining - stop));
    // With acceleration 8 and no stopping distance, 1 m left allows sqrt(16) = 4 m/s, so a speed
    // of 3.5 still applies; 0.25 m left allows 2 m/s. The root's argument is positive for a
    // positive acceleration, since the check above ensures more than the tolerance is left.
    ApplyParams(agent, std::min(agent.params.speed, braking));
}

// Requests and speed caps are settled before the crowd moves, so they take effect in this same
// step.
void NavCrowd::Update(float dt) {
    if (crowd_ == nullptr) {
        return;
    }
    if (!std::isfinite(dt)) {
        Log::Error("NavCrowd::Update: the time step is not a finite number");
        return;
    }
    if (dt <= 0.0f) {
        return;
    }
    for (Agent& agent : agents_) {
        if (!agent.alive || agent.stopped || agent.move != Move::Moving) {
            continue;
        }
        agent.sinceRequest += dt;
        const bool retarget = glm::length(agent.destination - agent.requestedTarget) > kArrivalTolerance;
        // Covers both a moved destination and a missing request. At 0.02 s per step, the interval
        // of 0.25 s is over on the 13th step.
        if ((retarget || !agent.requested) && agent.sinceRequest >= kRetargetInterval) {
            Request(agent);
        }
        if (agent.requested) {
            Brake(agent);
        }
    }
    // Also steps the agents skipped above, which is how stopped and arrived ones slow down.
    crowd_->update(dt, nullptr);
}

} // namespace rs
