// The drawing of particle sets for the render system: a set's quads are
// rebuilt to face the camera (only when the set changed), then drawn once per
// link of its system that names the set, with that link's material, through
// the mesh drawing's DrawGeometry.
#pragma once

#include "base/math/Vector3D.h"

namespace qvapi::camera {
class CCamera;
}
namespace qvapi::draw {
struct SDrawContext;
}

namespace qvapi::particle {

class CParticleSet;
class CParticleSystem;

// The direction the camera looks along in world space, of unit length (the
// view matrix's third row, negated); (0, 0, -1) for a degenerate matrix.
base::math::CVector3D GetViewDirection(const camera::CCamera& camera);

// Rebuilds the set's quads and draws each link of the system whose geometry
// is the set's. A link's material is skipped when its flags share no bit with
// the context's pass mask; with a state record that asks for materials it is
// applied first (feature word, program, constants, lights). Nothing is drawn
// without a camera (the context's, else its state record's) or for a set
// that is not the system's.
void DrawParticleSet(CParticleSystem& system, CParticleSet& set, draw::SDrawContext& context);
// DrawParticleSet for every set of the system, in order.
void DrawParticleSystem(CParticleSystem& system, draw::SDrawContext& context);

}  // namespace qvapi::particle
