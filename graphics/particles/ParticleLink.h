// SParticleLink: one draw batch of a particle system, a set's geometry with a material.
#pragma once

#include <cstdint>

namespace qvapi {
class CMaterial;
struct SGeometryDrawRecord;
}  // namespace qvapi

namespace qvapi::particle {

struct SParticleLink {
    SGeometryDrawRecord* pDrawRecord = nullptr;
    CMaterial* pMaterial = nullptr;
    // For the render side: a word 0, the link definition's first word and two flags.
    uint32_t uWord = 0;
    uint32_t uDefinitionWord = 0;
    uint8_t bFlagA = 1;
    uint8_t bFlagB = 1;
};

}  // namespace qvapi::particle
