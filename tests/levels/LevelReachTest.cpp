#include "LevelFixture.h"
#include "battle/EnemyController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "team/PlayerController.h"
#include "team/TeamManager.h"
#include "weapons/BaseWeapon.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rs::test {
namespace {

// Every bot and tower of every battle level can be shot by the squad from a place the squad can get
// to: a spot of the squad's own walkable floor (the navigation island it starts on, at its height,
// not inside a wall), within the squad's fire radius, from which a shot flying from the gun's muzzle
// height at the target's position meets the target before anything that stops shots.
class LevelReach : public LevelFixture {
protected:
    // What a squad shot meets first on its way from `from` toward `to`, or null. Squad members and
    // their shots do not stop it (a shot ignores its own side).
    static GameObject* FirstHit(Vec3 from, const Vec3& to, float range, uint32_t mask) {
        const Vec3 dir = glm::normalize(to - from);
        float left = range;
        for (int i = 0; i < 32 && left > 0.0f; ++i) {
            RaycastHit hit;
            if (!Physics::Raycast(from, dir, hit, left, mask, true)) {
                return nullptr;
            }
            GameObject& object = hit.collider->gameObject();
            if (!object.CompareTag("Player") && !object.CompareTag("Bullet")) {
                return &object;
            }
            from = hit.point + dir * 0.01f;
            left -= hit.distance + 0.01f;
        }
        return nullptr;
    }
};

TEST_F(LevelReach, EveryBotAndTowerCanBeShotFromWhereTheSquadCanGo) {
    const ProjectSettings& project = t.engine().project();
    const int projectileLayer = project.LayerIndex("Projectile");
    ASSERT_GE(projectileLayer, 0);
    uint32_t shotMask = 0;
    for (int layer = 0; layer < 32; ++layer) {
        if (project.LayersCollide(projectileLayer, layer)) {
            shotMask |= 1u << layer;
        }
    }
    const uint32_t fighterLayers = static_cast<uint32_t>(project.LayerMask({"Team", "Bot"}));

    for (const auto& [index, name] : Levels()) {
        ASSERT_TRUE(LoadLevel(index, 10))
            << name; // towers have spawned their owners, agents stand on the mesh
        TeamManager* roster = TeamManager::instance();
        ASSERT_NE(roster, nullptr) << name;
        ASSERT_FALSE(roster->TeamMemberTransforms().empty()) << name;
        Transform* memberTransform = roster->TeamMemberTransforms().front().Get();
        auto* member = memberTransform->gameObject().GetComponent<PlayerController>();
        ASSERT_NE(member, nullptr);
        ASSERT_NE(member->weapon.Get(), nullptr) << name;
        ASSERT_NE(member->weapon->AmmoSpawnPivot(), nullptr) << name;
        const float muzzle = member->weapon->AmmoSpawnPivot()->position().y - memberTransform->position().y;
        const float range = roster->fireRadius;

        const NavMeshData* mesh = NavMesh::Current();
        ASSERT_NE(mesh, nullptr) << name;
        const Vec3 start = roster->transform().position();
        Vec3 onMesh{0.0f};
        const auto startPoly = mesh->FindNearestPoly(start, {1.0f, 1.0f, 1.0f}, &onMesh);
        ASSERT_NE(startPoly, 0u) << name << ": the squad does not start on the navigation mesh";
        const int island = mesh->IslandOf(startPoly);

        // The squad's floor, sampled every unit.
        std::vector<Vec3> spots;
        const Vec3 lo = mesh->BoundsMin();
        const Vec3 hi = mesh->BoundsMax();
        for (float x = std::floor(lo.x); x <= hi.x; x += 1.0f) {
            for (float z = std::floor(lo.z); z <= hi.z; z += 1.0f) {
                Vec3 nearest{0.0f};
                const auto poly = mesh->FindNearestPoly({x, start.y, z}, {0.2f, 0.5f, 0.2f}, &nearest);
                if (poly == 0 || mesh->IslandOf(poly) != island || std::fabs(nearest.y - start.y) > 0.5f) {
                    continue;
                }
                bool blocked = false;
                for (Collider* c : Physics::OverlapSphere(nearest + Vec3{0, 1, 0}, 0.4f,
                                                          ~fighterLayers & Physics::kAllLayers, false)) {
                    blocked = blocked || c->gameObject().layer() != project.LayerIndex("Ground");
                }
                if (!blocked) {
                    spots.push_back(nearest);
                }
            }
        }
        ASSERT_FALSE(spots.empty()) << name;

        std::vector<GameObject*> targets;
        for (GameObject* bot : t.world().FindGameObjectsWithTag("Bot")) {
            if (bot->activeInHierarchy() && bot->GetComponent<EnemyController>() != nullptr) {
                targets.push_back(bot);
            }
        }
        for (GameObject* tower : t.world().FindGameObjectsWithTag("Tower")) {
            if (tower->activeInHierarchy()) {
                targets.push_back(tower);
            }
        }
        for (GameObject* target : targets) {
            const Vec3 aim = target->transform().position();
            bool reached = false;
            for (const Vec3& spot : spots) {
                const Vec3 gun = spot + Vec3{0.0f, muzzle, 0.0f};
                if (glm::distance(gun, aim) > range) {
                    continue;
                }
                GameObject* hit = FirstHit(gun, aim, range, shotMask);
                if (hit != nullptr && (hit == target || hit->transform().IsChildOf(target->transform()))) {
                    reached = true;
                    break;
                }
            }
            EXPECT_TRUE(reached) << name << ": no shot of the squad reaches \"" << target->Path() << "\" at ("
                                 << aim.x << ", " << aim.y << ", " << aim.z << ")";
        }
    }
}

} // namespace
} // namespace rs::test
