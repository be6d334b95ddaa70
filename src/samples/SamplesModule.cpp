/*
 * Registers the two sample behaviours, Seeker and Projectile, in the shared type registry under
 * their class names, each with a short description.
 */
#include "samples/SamplesModule.h"

#include "samples/Projectile.h"
#include "samples/Seeker.h"

namespace rs {

void RegisterSampleTypes() {
    TypeRegistry::Instance().Register<Seeker>(
        "Seeker", "Sample: sends its navigation agent to a target and records whether it arrived.");
    TypeRegistry::Instance().Register<Projectile>(
        "Projectile", "Sample: a trigger body at constant velocity that counts what it passes through.");
}

} // namespace rs
