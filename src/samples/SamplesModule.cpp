#include "samples/SamplesModule.h"

#include "samples/Projectile.h"
#include "samples/Seeker.h"

namespace rs {

void RegisterSampleTypes() {
    TypeRegistry::Instance().Register<Seeker>("Seeker");
    TypeRegistry::Instance().Register<Projectile>("Projectile");
}

} // namespace rs
