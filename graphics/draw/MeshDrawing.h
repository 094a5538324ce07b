// The drawing of a model's meshes for the render system: per mesh its
// feature word, program, material, light and camera constants, then the
// geometry's parts with their palettes and instance matrices.
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"

namespace qvapi::draw {

// Scales the matrix by (1/aspect, aspect, 1) from the left; with bFlip by
// (1, aspect, 1), then negates its y translation. An aspect of 0 or below is
// the game area's (1 when that is not known yet).
void ApplyAspectScale(base::math::CMatrix4x4& matrix, float fAspect, bool bFlip);

}  // namespace qvapi::draw

namespace qvapi {
class CMaterial;
struct SGeometryDrawRecord;
}  // namespace qvapi
namespace qvapi::geom {
class CModel;
struct TDrawEntry;
}  // namespace qvapi::geom
namespace qvapi::camera {
class CCamera;
}

namespace qvapi::draw {

struct SDrawContext;
struct SDrawStateRecord;
struct SMatrixContext;

// Most matrices a part's palette holds; a part with more draws nothing.
constexpr uint32_t kPaletteMatrices = 20;

// Projection (with the depth fix-up unless the camera's byte is set) and eye constants.
void SetCameraConstants(const camera::CCamera& camera);
// When the state asks for the material: the material's program selects its
// device program for the state's feature word, the material is applied
// (depth write from the state's negation of special) and the light slots
// set. With a camera in the state, its constants.
void ApplyMeshProgram(const CMaterial& material, SDrawStateRecord& state);
// One draw entry: skipped without geometry, with either of its bytes clear,
// in a hidden group, without a material sharing a bit with the pass mask, or,
// while draw-all is clear, unless it is special (cull 3 with depth write) and
// has no alpha test. Otherwise its feature word, program and constants, then
// its geometry with the context's matrices.
void DrawMesh(SDrawContext& context, const geom::TDrawEntry& entry);
// Every draw entry of the model with its first matrix array as instances and
// its second as second matrices; nothing when the first array is empty.
void DrawMeshList(const geom::CModel& model, SDrawContext& context);
// The entries (null ones passed over), or one entry, with one identity matrix.
void DrawMeshesIdentity(const geom::TDrawEntry* const* ppEntries, uint32_t uCount, SDrawContext& context);
void DrawMeshIdentity(SDrawContext& context, const geom::TDrawEntry& entry);
// Binds the geometry's streams and draws each part once per instance of the
// matrix context; nothing without a camera there.
void DrawGeometry(const SGeometryDrawRecord& geometry, const SMatrixContext& matrices);

}  // namespace qvapi::draw
