// The particle-system factory of the render effects: a particle system
// registered with the gfx item manager and, when the resource manager has the
// named render file, built from it.
#pragma once

namespace base::res {
class CRes;
}
namespace qvapi::item {
class CGfxItemManager;
}
namespace qvapi::particle {
class CParticleSystem;
}

namespace engine::render {

// A new particle system (tag E_ALLOC_GRX) registered with pManager. Without a
// descriptor, with an empty name or when the resource manager finds nothing by
// the descriptor's name, the empty system. When the found resource has no
// loaded render data, the system is destroyed, the reference released, and
// the answer is null. Otherwise the resource (one reference, released by the
// manager's flush) is attached and the system built from it. Null also when
// the system cannot be allocated.
qvapi::particle::CParticleSystem* CreateParticleSystem(qvapi::item::CGfxItemManager* pManager,
                                                       base::res::CRes* pDescriptor);

}  // namespace engine::render
