/*
 * Keeps bot tuning numbers in writable inline statics, so the header needs no separate definitions
 * and a change to one at run time reaches every later read of it.
 */
#pragma once

namespace rs {

// The bots' tuning constants (process-wide; the class is never instantiated).
class AISettings {
public:
    static inline int strategyRefreshInterval = 1;
    static inline int TowerAttackTimer = 2;
    static inline int TowerAttackCountTreshold = 1;
    static inline float SafeTowerHealthLevel = 0.4f;
    static inline float CriticalTowerHealthLevel = 0.1f;
    static inline float CollectNearestWeaponDistance = 15.0f;
    static inline float DodgeAcceleration = 120.0f;
    static inline float DefendIdleTime = 5.0f;
    float monitorRadiusForWeapon = 40.0f;
    static inline float DodgeTimer = 5.0f;
    static inline float MinDodgeTimer = 3.0f;
};

} // namespace rs
