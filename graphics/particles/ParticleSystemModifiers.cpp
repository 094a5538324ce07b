// Building attribute modifiers from their definitions (CParticleSystem::CreateModifier).
#include <cmath>

#include "base/mem/Memory.h"
#include "graphics/curves/KeyCurve.h"
#include "graphics/particles/ParticleAttribute4KeyModifier.h"
#include "graphics/particles/ParticleAttributeAdditiveModifier.h"
#include "graphics/particles/ParticleAttributeAnimSampler.h"
#include "graphics/particles/ParticleAttributeCurveModifier.h"
#include "graphics/particles/ParticleAttributeLookatModifier.h"
#include "graphics/particles/ParticleAttributeMotionModifier.h"
#include "graphics/particles/ParticleAttributeMultiplicativeModifier.h"
#include "graphics/particles/ParticleAttributeOriginModifier.h"
#include "graphics/particles/ParticleAttributePatternModifier.h"
#include "graphics/particles/ParticleAttributePeriodicModifier.h"
#include "graphics/particles/ParticleAttributeRangeModifier.h"
#include "graphics/particles/ParticleAttributeSpinModifier.h"
#include "graphics/particles/ParticleAttributeValueModifier.h"
#include "graphics/particles/ParticleAttributeWorldModifier.h"
#include "graphics/particles/ParticleLayout.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/particles/ParticleSystemResource.h"
#include "graphics/res/ImageView.h"

namespace qvapi::particle {

namespace L = ParticleLayout;
using base::math::CVector2D;
using base::math::CVector3D;

namespace {

constexpr uint32_t kTag = base::mem::E_ALLOC_UNKNOW;

// Components lie four bytes apart, so a 3D value at 100 is read from 100, 104 and 108. The float
// is reset to zero for each one, so that an unreadable component cannot take over the value of the
// one before it.
template <class T>
T ReadValue(const res::CImageView& image, uint32_t uAt) {
    T value{};
    for (uint32_t i = 0; i < TParticleValue<T>::kComponents; ++i) {
        float f = 0.0f;
        image.ReadFloat(uAt + 4 * i, f);
        TParticleValue<T>::Set(value, i, f);
    }
    return value;
}

// Gives 0 when the byte lies outside the image, which the callers read as a flag that is off.
uint8_t ReadByte(const res::CImageView& image, uint32_t uAt) {
    const uint8_t* p = image.Bytes(uAt, 1);
    return p != nullptr ? *p : 0;
}

// A word that cannot be read looks the same as a stored 0. Callers for which 0 is not usable, such
// as the loop offset and the pattern's columns and rows, test for it themselves.
uint32_t Word(const res::CImageView& image, uint32_t uAt) {
    uint32_t u = 0;
    image.ReadWord(uAt, u);
    return u;
}

float Float(const res::CImageView& image, uint32_t uAt) {
    float f = 0.0f;
    image.ReadFloat(uAt, f);
    return f;
}

// The sampler of a curve or pattern definition, or null.
CParticleAttributeAnimSampler* MakeSampler(const res::CImageView& image, uint32_t uOffset) {
    const uint32_t uKind = Word(image, uOffset + L::kSamplerKind);
    float fPeriod = 0.0f;
    uint8_t bDirection = 0;
    // Only kind 2 has a loop record, with the period as a float at its start and the direction
    // byte four bytes on. Other kinds pass zero for both.
    if (uKind == 2) {
        const uint32_t uLoop = Word(image, uOffset + L::kSamplerLoop);
        // The whole record is checked before its fields are read. Null makes the caller give up
        // the modifier, so a broken loop does not turn into one with period zero.
        if (uLoop == 0 || !image.Contains(uLoop, L::kLoopRecordSize)) return nullptr;
        fPeriod = Float(image, uLoop);
        bDirection = ReadByte(image, uLoop + 4);
    }
    return CParticleAttributeAnimSampler::Create(uKind, fPeriod, bDirection);
}

// The curves of a curve definition, one per component; false when a curve is missing or outside the image.
bool ReadCurves(const res::CImageView& image, uint32_t uOffset, uint32_t uComponents, TCurveChannel* pCurves) {
    // Counts the curves accepted. A false result may leave the first entries of pCurves filled in,
    // so the caller has to discard the array.
    uint32_t uFound = 0;
    image.WalkList(uOffset + L::kCurveList, [&](uint32_t uCurve, uint32_t uIndex) {
        // Curves beyond the component count end the walk but are no error, since enough have been
        // found by then.
        if (uIndex >= uComponents) return false;
        uint32_t uKeys = 0;
        if (uCurve == 0 || !image.ReadWord(uCurve, uKeys) || !image.Contains(uCurve, L::kInlineCurveKeys)) {
            return false;
        }
        // Widened to 64 bits before the multiplication, so that a huge key count cannot wrap to a
        // small size and pass the range check. With a stride divisible by 4, 0x40000000 keys would
        // come to 0 in 32 bits.
        const uint8_t* pKeys = image.Bytes(uCurve + L::kInlineCurveKeys, uint64_t(uKeys) * L::kInlineKeySize);
        // Damaged data: the curve is refused.
        if (pKeys == nullptr) return false;
        TCurveChannel& curve = pCurves[uIndex];
        curve.uWrapMode = CURVE_WRAP_CLAMP;
        curve.uKeyCount = uKeys;
        curve.uKeyStride = L::kInlineKeySize;
        curve.uKeyFormat = CURVE_KEYS_TWO_SLOPES;
        curve.fValueBefore = Float(image, uCurve + 4);
        // The keys are used where they lie in the image and are not copied here. A curve without
        // keys gets a null pointer and start time 0, which leaves it with fValueBefore.
        curve.pKeys = uKeys > 0 ? pKeys : nullptr;
        // The first float of the first key is its time.
        curve.fStartTime = uKeys > 0 ? Float(image, uCurve + L::kInlineCurveKeys) : 0.0f;
        ++uFound;
        return true;
    });
    // Each component needs its own curve: a 3D target with two curves in the list gives 2 >= 3, so
    // false.
    return uFound >= uComponents;
}

// Declared ahead because the two templates call each other: Build hands over to BuildTyped, which
// calls Build again for a child modifier.
template <class T>
CParticleAttributeModifier* Build(CParticleAttribute<T>* pTarget, const res::CImageView& image, uint32_t uOffset,
                                  uint32_t uDepth);

// Expects a definition that Build has already checked. The first switch handles the kinds that
// exist for every value type; the kinds tied to 2D or 3D values follow in blocks compiled only for
// that component count. Every failure gives null, and nothing allocated on the way is left behind.
template <class T>
CParticleAttributeModifier* BuildTyped(CParticleAttribute<T>* pTarget, const res::CImageView& image, uint32_t uOffset,
                                       uint32_t uKind, uint32_t uDepth) {
    constexpr uint32_t n = TParticleValue<T>::kComponents;
    const uint32_t p = uOffset + L::kModifierParams;
    switch (uKind) {
        case L::MOD_VALUE:
            return base::mem::New<CParticleAttributeValueModifier<T>>(kTag, pTarget, ReadValue<T>(image, p));
        case L::MOD_RANGE: {
            // Two values of n floats come first, then the flag byte. For a 3D target they are at p
            // and p + 12 with the byte at p + 24; a float target has no such byte, hence the test
            // of n.
            const bool bLinked = n > 1 && ReadByte(image, p + 8 * n) != 0;
            return base::mem::New<CParticleAttributeRangeModifier<T>>(kTag, pTarget, ReadValue<T>(image, p),
                                                                      ReadValue<T>(image, p + 4 * n), bLinked);
        }
        case L::MOD_ADDITIVE:
        case L::MOD_MULTIPLICATIVE: {
            // The child definition lies inside that of its parent and is built for the same target
            // attribute. The greater depth lets Build stop a chain that nests too far.
            CParticleAttributeModifier* pChild = Build(pTarget, image, uOffset + L::kModifierChild, uDepth + 1);
            // Damaged data or an exhausted allocator below gives no modifier here either.
            if (pChild == nullptr) return nullptr;
            // The cast gives both branches of the conditional a common type, as the two modifier
            // classes are different pointer types.
            CParticleAttributeModifier* pModifier =
                uKind == L::MOD_ADDITIVE
                    ? static_cast<CParticleAttributeModifier*>(
                          base::mem::New<CParticleAttributeAdditiveModifier<T>>(kTag, pTarget, pChild))
                    : base::mem::New<CParticleAttributeMultiplicativeModifier<T>>(kTag, pTarget, pChild);
            // The child passes to the new modifier only if that was created; otherwise it must be
            // deleted here. The curve, periodic and pattern cases treat their child or sampler in
            // the same way.
            if (pModifier == nullptr) base::mem::Delete(pChild);
            return pModifier;
        }
        case L::MOD_CURVE: {
            // Three is the largest component count of a target, and ReadCurves fills only the
            // first n entries.
            TCurveChannel aCurves[3];
            if (!image.Contains(uOffset, L::kCurveList + 4) || !ReadCurves(image, uOffset, n, aCurves)) return nullptr;
            CParticleAttributeAnimSampler* pSampler = MakeSampler(image, uOffset);
            // No sampler when its allocation failed: no modifier.
            if (pSampler == nullptr) return nullptr;
            auto* pModifier = base::mem::New<CParticleAttributeCurveModifier<T>>(
                kTag, pTarget, pSampler, Float(image, uOffset + L::kCurveScale), aCurves);
            if (pModifier == nullptr) base::mem::Delete(pSampler);
            return pModifier;
        }
        // Two floats come first, followed by three values of n floats each. For a float target the
        // values are at p + 8, p + 12 and p + 16, for a 3D target at p + 8, p + 20 and p + 32.
        case L::MOD_4KEY:
            return base::mem::New<CParticleAttribute4KeyModifier<T>>(
                kTag, pTarget, Float(image, p), Float(image, p + 4), ReadValue<T>(image, p + 8),
                ReadValue<T>(image, p + 8 + 4 * n), ReadValue<T>(image, p + 8 + 8 * n));
        case L::MOD_PERIODIC: {
            // Covers the parent's own part up to the child. The child's definition is checked when
            // Build is called for it.
            if (!image.Contains(uOffset, L::kPeriodicChild)) return nullptr;
            CParticleAttributeModifier* pChild = Build(pTarget, image, uOffset + L::kPeriodicChild, uDepth + 1);
            // Damaged data or an exhausted allocator below gives no modifier here either.
            if (pChild == nullptr) return nullptr;
            auto* pModifier = base::mem::New<CParticleAttributePeriodicModifier<T>>(
                kTag, pTarget, Float(image, uOffset + L::kPeriodicPeriod), pChild);
            if (pModifier == nullptr) base::mem::Delete(pChild);
            return pModifier;
        }
        default: break;
    }
    // Has to be decided at compile time: the pattern modifier takes a 2D target, so this code
    // would not compile for the other value types.
    if constexpr (n == 2) {
        if (uKind == L::MOD_PATTERN) {
            // The frame count is stored as a float, so 7.6 becomes 8.
            const float fFrames = std::round(Float(image, uOffset + L::kPatternFrames));
            // The range is tested before the cast, because converting a float that does not fit
            // the integer is undefined; a NaN fails the comparison and gives 0. Each frame takes
            // four bytes of the table, so an image of 400 bytes allows at most 100 frames, and 101
            // becomes 0.
            const uint32_t uFrames =
                fFrames >= 1.0f && fFrames <= float(image.GetSize() / 4) ? static_cast<uint32_t>(fFrames) : 0;
            const uint32_t uColumns = Word(image, uOffset + L::kPatternColumns);
            const uint32_t uRows = Word(image, uOffset + L::kPatternRows);
            const uint8_t* pTable = image.Bytes(uOffset + L::kPatternTable, uint64_t(uFrames) * 4);
            // Damaged data: no pattern; no sampler when its allocation failed.
            if (uColumns == 0 || uRows == 0 || pTable == nullptr) return nullptr;
            CParticleAttributeAnimSampler* pSampler = MakeSampler(image, uOffset);
            if (pSampler == nullptr) return nullptr;
            auto* pModifier = base::mem::New<CParticleAttributePatternModifier>(kTag, pTarget, pSampler, uFrames,
                                                                                uColumns, uRows, pTable);
            if (pModifier == nullptr) base::mem::Delete(pSampler);
            return pModifier;
        }
    }
    if constexpr (n == 3) {
        CParticleSet& set = *pTarget->GetSet();
        switch (uKind) {
            case L::MOD_ORIGIN:
                return base::mem::New<CParticleAttributeOriginModifier>(kTag, pTarget, Float(image, p),
                                                                        ReadByte(image, p + 4) != 0);
            case L::MOD_SPIN:
                // The vector takes the twelve bytes from p, so the float follows at p + 12.
                return base::mem::New<CParticleAttributeSpinModifier>(kTag, pTarget, ReadValue<CVector3D>(image, p),
                                                                      Float(image, p + 12));
            case L::MOD_LOOKAT: {
                // The source is stored as a target number and looked up in the same set, so a
                // modifier cannot look at an attribute of another set.
                const uint32_t uSource = Word(image, p);
                CParticleAttribute<CVector3D>* pSource =
                    uSource >= L::TARGET_POSITION ? set.Vector3Target(uSource) : nullptr;
                // A look-at source that is no vector attribute of the set: damaged data, no modifier.
                if (pSource == nullptr) return nullptr;
                return base::mem::New<CParticleAttributeLookatModifier>(kTag, pTarget, pSource);
            }
            case L::MOD_MOTION: return base::mem::New<CParticleAttributeMotionModifier>(kTag, pTarget);
            case L::MOD_WORLD: return base::mem::New<CParticleAttributeWorldModifier>(kTag, pTarget);
            default: break;
        }
    }
    // Reached by unknown kinds and by kinds that do not fit the value type, such as a pattern on a
    // float target.
    return nullptr;
}

// Every definition passes through here, whether top-level or nested. The depth is tested first,
// which ends the recursion on deeply nested data, and the definition is rebased before its kind is
// read. The limit itself is still accepted: top-level modifiers have depth 0, their children 1.
template <class T>
CParticleAttributeModifier* Build(CParticleAttribute<T>* pTarget, const res::CImageView& image, uint32_t uOffset,
                                  uint32_t uDepth) {
    if (uDepth > L::kMaxModifierDepth ||
        !res::RebaseParticleModifier(image, uOffset, TParticleValue<T>::kComponents, uDepth)) {
        return nullptr;
    }
    return BuildTyped(pTarget, image, uOffset, Word(image, uOffset + L::kModifierKind), uDepth);
}

}  // namespace

CParticleAttributeModifier* CParticleSystem::CreateModifier(CParticleSet& set, const res::CImageView& image,
                                                            uint32_t uOffset) {
    uint32_t uTarget = 0;
    if (!image.ReadWord(uOffset + L::kModifierTarget, uTarget)) return nullptr;
    // The component count selects the value type for the whole build. TargetComponents must agree
    // with the set's three lookup methods, because their result is passed on without a null test:
    // target 7 has to count as one component and target 8 as two.
    switch (L::TargetComponents(uTarget)) {
        case 1: return Build(set.FloatTarget(uTarget), image, uOffset, 0);
        case 2: return Build(set.Vector2Target(uTarget), image, uOffset, 0);
        case 3: return Build(set.Vector3Target(uTarget), image, uOffset, 0);
        default: return nullptr;
    }
}

}  // namespace qvapi::particle
