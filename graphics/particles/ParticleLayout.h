// Byte offsets and sizes of the particle-system file's records ("QPSY",
// ".bcptl"). Every list is a chain of (element, next) nodes; every reference
// is an offset from the first byte of the file (0: none).
#pragma once

#include <cstdint>

namespace qvapi::particle::ParticleLayout {

// Root: 0 tag, 4 not read, 8 step period, 12 not read, then the list heads.
constexpr uint32_t kPeriod = 8;
constexpr uint32_t kSets = 16;
constexpr uint32_t kMaterials = 20;
constexpr uint32_t kLinks = 24;
constexpr uint32_t kEmitters = 28;
constexpr uint32_t kModifiers = 32;
constexpr uint32_t kProperties = 36;
constexpr uint32_t kRootEnd = 40;

// Particle-set definition.
constexpr uint32_t kSetWorldSpace = 0;
constexpr uint32_t kSetCapacity = 4;
constexpr uint32_t kSetOrientation = 8;
constexpr uint32_t kSetPivot = 12;
constexpr uint32_t kSetLifetime = 20;
constexpr uint32_t kSetPosition = 24;
constexpr uint32_t kSetRotation = 36;
constexpr uint32_t kSetSize = 48;
constexpr uint32_t kSetSizeScale = 60;
constexpr uint32_t kSetVelocity = 72;
constexpr uint32_t kSetColour = 84;
constexpr uint32_t kSetAlpha = 96;
constexpr uint32_t kSetTextureOffset = 100;
constexpr uint32_t kSetSpin = 108;
constexpr uint32_t kSetTextureScale = 112;
constexpr uint32_t kSetInitModifiers = 120;
constexpr uint32_t kSetUpdateModifiers = 124;
constexpr uint32_t kSetRecordSize = 128;
// Four vertices per particle under 16-bit indices.
constexpr uint32_t kMaxSetCapacity = 16384;

// Link definition: 0 a word for the render side, 4 set index, 8 material definition.
constexpr uint32_t kLinkWord = 0;
constexpr uint32_t kLinkSet = 4;
constexpr uint32_t kLinkMaterial = 8;
constexpr uint32_t kLinkRecordSize = 12;

// Emitter definition.
constexpr uint32_t kEmitterDuration = 0;
constexpr uint32_t kEmitterDelay = 4;
constexpr uint32_t kEmitterRate = 8;
constexpr uint32_t kEmitterRateVariation = 12;
constexpr uint32_t kEmitterInterval = 16;
constexpr uint32_t kEmitterIntervalVariation = 20;
constexpr uint32_t kEmitterShape = 24;
constexpr uint32_t kEmitterInnerRadius = 28;
constexpr uint32_t kEmitterPosition = 32;
constexpr uint32_t kEmitterRotation = 44;
constexpr uint32_t kEmitterExtents = 56;
constexpr uint32_t kEmitterSet = 68;
constexpr uint32_t kEmitterRecordSize = 72;

// Property definition: 0 name text, 4 the floats.
constexpr uint32_t kPropertyName = 0;
constexpr uint32_t kPropertyValues = 4;

// Modifier definition: 0 target (top level only), 4 kind, 8 parameters.
constexpr uint32_t kModifierTarget = 0;
constexpr uint32_t kModifierKind = 4;
constexpr uint32_t kModifierParams = 8;
// Children of additive and multiplicative modifiers sit at 8, of periodic ones at 12.
constexpr uint32_t kModifierChild = 8;
constexpr uint32_t kPeriodicPeriod = 8;
constexpr uint32_t kPeriodicChild = 12;
// Curve and pattern modifiers: 8 sampler kind, 16 loop-sampler parameters (period, direction byte).
constexpr uint32_t kSamplerKind = 8;
constexpr uint32_t kCurveScale = 12;
constexpr uint32_t kSamplerLoop = 16;
constexpr uint32_t kCurveList = 20;
constexpr uint32_t kLoopRecordSize = 5;
// An inline curve of a curve modifier: key count, value before the keys, keys of 16 bytes.
constexpr uint32_t kInlineCurveKeys = 8;
constexpr uint32_t kInlineKeySize = 16;
constexpr uint32_t kPatternFrames = 12;
constexpr uint32_t kPatternColumns = 20;
constexpr uint32_t kPatternRows = 24;
constexpr uint32_t kPatternTable = 28;
// Nesting of children deeper than this is refused (the walk and the build recurse).
constexpr uint32_t kMaxModifierDepth = 16;

// Modifier kinds.
enum EModifierKind : uint32_t {
    MOD_VALUE = 0,
    MOD_RANGE = 1,
    MOD_ADDITIVE = 2,
    MOD_MULTIPLICATIVE = 3,
    MOD_CURVE = 4,
    MOD_4KEY = 5,
    MOD_PATTERN = 6,
    MOD_ORIGIN = 8,
    MOD_SPIN = 9,
    MOD_LOOKAT = 10,
    MOD_MOTION = 11,
    MOD_WORLD = 12,
    MOD_PERIODIC = 13,
};

// Attribute targets.
enum ETarget : uint32_t {
    TARGET_LIFETIME = 0,
    TARGET_POSITION = 1,
    TARGET_ROTATION = 2,
    TARGET_SIZE = 3,
    TARGET_SIZE_SCALE = 4,
    TARGET_VELOCITY = 5,
    TARGET_COLOUR = 6,
    TARGET_ALPHA = 7,
    TARGET_TEXTURE_OFFSET = 8,
    TARGET_SPIN = 9,
    TARGET_TEXTURE_SCALE = 10,
    TARGET_COUNT = 11,
    // The look-at source number of the displacement.
    SOURCE_DISPLACEMENT = 11,
};

// Components of a target's type (1 float, 2 for 2D, 3 for 3D); 0 for no target.
constexpr uint32_t TargetComponents(uint32_t uTarget) {
    switch (uTarget) {
        case TARGET_LIFETIME:
        case TARGET_ALPHA:
        case TARGET_SPIN: return 1;
        case TARGET_TEXTURE_OFFSET:
        case TARGET_TEXTURE_SCALE: return 2;
        case TARGET_POSITION:
        case TARGET_ROTATION:
        case TARGET_SIZE:
        case TARGET_SIZE_SCALE:
        case TARGET_VELOCITY:
        case TARGET_COLOUR: return 3;
        default: return 0;
    }
}

// Seconds of one simulation tick.
constexpr float kTick = 0.033333335f;

}  // namespace qvapi::particle::ParticleLayout
