// Particle-system files ("QPSY", ".bcptl"): the checking walk and the
// loaded record. Loading checks every reference of the image (lists, set,
// emitter, link, property and modifier definitions with their nested
// children, curves and frame tables, material definitions) and resolves the
// materials; the image is only read, so the resolved materials live in a
// side table of the record. The layout is in ParticleLayout.h.
#pragma once

#include <cstdint>

#include "graphics/materials/MaterialDefinition.h"
#include "graphics/res/ImageView.h"

namespace qvapi::res {

class CRenderRes;

struct CParticleSystemResource {
    uint8_t bRebased = 0;
    CImageView data;
    CRenderRes* pOwner = nullptr;
    // The material definitions of the image's list, in list order.
    uint32_t uMaterialCount = 0;
    TMaterialDefinition* pMaterials = nullptr;
};

// Checks every reference of a particle-system image; false when anything lies
// outside it, a count cannot be served (a set capacity above 16384, a frame
// table longer than the file), a set, emitter or link names a set or
// material that is not in the file, or children nest deeper than 16.
bool RebaseParticleSystemData(const CImageView& image);
// Checks the modifier definition at uOffset acting on a value of uComponents
// (1 to 3; 0 for a target without a type, whose definition is only a header),
// nested uDepth deep (a child acts on its parent's attribute).
bool RebaseParticleModifier(const CImageView& image, uint32_t uOffset, uint32_t uComponents, uint32_t uDepth);

// Checks the image and resolves its materials; false (nothing left made) for a
// damaged image. A record already loaded, or without data, stays as it is.
bool LoadParticleSystemResource(CParticleSystemResource* pRecord);
// Forgets the materials' textures and frees the side table.
void UnloadParticleSystemResource(CParticleSystemResource* pRecord);

// The record of a loaded particle-system resource, or null.
CParticleSystemResource* GetParticleSystemResource(const CRenderRes* pResource);
// Installs the particle-system loader into CRenderRes (idempotent).
void InstallParticleSystemResourceLoader();

}  // namespace qvapi::res
