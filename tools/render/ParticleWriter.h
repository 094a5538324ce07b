// Particle-system files ("QPSY", ".bcptl") from a description: sets with
// their birth and per-tick modifiers (children inline, curves and loop
// records referenced), material definitions, links, emitters and named
// float properties, emitted through a CRenderFileWriter. The same
// description always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/MaterialWriter.h"
#include "tools/render/RenderFileWriter.h"

namespace tools::render {

// One curve of a curve modifier: the value before the keys and keys of
// format 2 (time, in-slope, out-slope, value).
struct SParticleCurveSource {
    float fValueBefore = 0.0f;
    std::vector<SCurveKey> keys;
};

// A modifier definition: target and kind, then its parameters from offset 8
// as raw 32-bit words. A child (kinds 2, 3 and 13) is stored inline right
// after the words; kinds 4 and 6 get their loop record (when bLoop) at
// parameter offset 16, and kind 4 its curve list at 20 (the words at those
// places are overwritten with the references).
struct SParticleModifierSource {
    uint32_t uTarget = 0;
    uint32_t uKind = 0;
    std::vector<uint32_t> words;
    std::vector<SParticleModifierSource> child;  // none or one
    bool bLoop = false;
    float fLoopPeriod = 0.0f;
    uint8_t uLoopDirection = 0;
    std::vector<SParticleCurveSource> curves;
};

struct SParticleSetSource {
    uint8_t bWorldSpace = 0;
    uint32_t uCapacity = 0;
    uint32_t uOrientation = 0;
    float afPivot[2] = {};
    float fLifetime = 1.0f;
    float afPosition[3] = {};
    float afRotation[3] = {};
    float afSize[3] = {1.0f, 1.0f, 1.0f};
    float afSizeScale[3] = {1.0f, 1.0f, 1.0f};
    float afVelocity[3] = {};
    float afColour[3] = {1.0f, 1.0f, 1.0f};
    float fAlpha = 1.0f;
    float afTextureOffset[2] = {};
    float fSpin = 0.0f;
    float afTextureScale[2] = {1.0f, 1.0f};
    std::vector<SParticleModifierSource> initModifiers;
    std::vector<SParticleModifierSource> updateModifiers;
};

struct SParticleLinkSource {
    uint32_t uWord = 0;
    uint32_t uSet = 0;      // stored as the index
    int32_t iMaterial = 0;  // index into the materials
};

struct SParticleEmitterSource {
    int32_t iSet = 0;  // index into the sets
    float fDuration = -1.0f;
    float fDelay = 0.0f;
    float fRate = 1.0f;
    float fRateVariation = 0.0f;
    float fInterval = 0.0f;
    float fIntervalVariation = 0.0f;
    uint32_t uShape = 0;
    float fInnerRadius = 0.0f;
    float afPosition[3] = {};
    float afRotation[3] = {};
    float afExtents[3] = {};
};

struct SParticlePropertySource {
    std::string name;
    std::vector<float> values;
};

struct SParticleSystemSource {
    float fPeriod = 0.033333335f;
    std::vector<SParticleSetSource> sets;
    std::vector<SMaterialSource> materials;
    std::vector<SParticleLinkSource> links;
    std::vector<SParticleEmitterSource> emitters;
    std::vector<SParticlePropertySource> properties;
};

// Offsets of what the writer placed, in source order.
struct SParticleSystemOffsets {
    std::vector<uint32_t> sets;
    std::vector<uint32_t> materials;
    std::vector<uint32_t> emitters;
    std::vector<uint32_t> properties;
};

// The file of a description; false with a message for an index that names nothing.
bool WriteParticleSystem(const SParticleSystemSource& source, std::vector<uint8_t>& out, std::string& error,
                         SParticleSystemOffsets* pOffsets = nullptr);

}  // namespace tools::render
