// Writing particle-system files.
#include "tools/render/ParticleWriter.h"

namespace tools::render {

namespace {

// Root: 8 period, 12 not read, lists at 16 to 36.
constexpr uint32_t kRootSize = 32;
// The last field, the reference to the update list, stands at 124, so the record ends at 128.
constexpr uint32_t kSetSize = 128;
// The last field, the reference to the set, stands at 68, so the record ends at 72.
constexpr uint32_t kEmitterSize = 72;

// Has to agree with the layout in FillModifier, which writes a child right behind the words. Three
// words and a child with two words take (8 + 12) + (8 + 8) = 36 bytes.
uint32_t ModifierSize(const SParticleModifierSource& m) {
    uint32_t uSize = 8 + 4 * static_cast<uint32_t>(m.words.size());
    for (const SParticleModifierSource& child : m.child) uSize += ModifierSize(child);
    return uSize;
}

void PutFloats(CRenderFileWriter& w, uint32_t uAt, const float* pValues, uint32_t uCount) {
    for (uint32_t i = 0; i < uCount; ++i) w.PutFloat(uAt + 4 * i, pValues[i]);
}

// Fills the modifier reserved at uAt (children inline), then its loop record and curves.
void FillModifier(CRenderFileWriter& w, uint32_t uAt, const SParticleModifierSource& m) {
    w.PutWord(uAt, m.uTarget);
    w.PutWord(uAt + 4, m.uKind);
    for (size_t i = 0; i < m.words.size(); ++i) w.PutWord(uAt + 8 + 4 * static_cast<uint32_t>(i), m.words[i]);
    // The child's place is already part of this reservation. With uAt 200 and three words it
    // starts at 200 + 8 + 12 = 220.
    if (!m.child.empty()) FillModifier(w, uAt + 8 + 4 * static_cast<uint32_t>(m.words.size()), m.child[0]);
    if (m.bLoop) {
        // Reserving more bytes can move the image in memory, but uAt stays valid because it is an
        // offset and not a pointer.
        const uint32_t uLoop = w.Reserve(8);
        w.PutFloat(uLoop, m.fLoopPeriod);
        w.PutWord(uLoop + 4, m.uLoopDirection);
        // Offset 16 is the place of words[2] (8 + 4 * 2), so this must follow the loop that writes
        // the words, or the reference would be lost.
        w.PutWord(uAt + 16, uLoop);
    }
    if (!m.curves.empty()) {
        std::vector<uint32_t> curves;
        for (const SParticleCurveSource& curve : m.curves) {
            // A count and the value before the keys take 8 bytes and each key 16, so two keys need
            // 40. This record has no stride or format, unlike the one AddCurve makes.
            const uint32_t uCurve = w.Reserve(8 + 16 * static_cast<uint32_t>(curve.keys.size()));
            w.PutWord(uCurve, static_cast<uint32_t>(curve.keys.size()));
            w.PutFloat(uCurve + 4, curve.fValueBefore);
            for (size_t k = 0; k < curve.keys.size(); ++k) {
                const uint32_t uKey = uCurve + 8 + 16 * static_cast<uint32_t>(k);
                w.PutFloat(uKey, curve.keys[k].fTime);
                w.PutFloat(uKey + 4, curve.keys[k].fInSlope);
                w.PutFloat(uKey + 8, curve.keys[k].fOutSlope);
                w.PutFloat(uKey + 12, curve.keys[k].fValue);
            }
            curves.push_back(uCurve);
        }
        // Takes the place of words[3]. The list is added last because it needs the offset of every
        // curve.
        w.PutWord(uAt + 20, w.AddList(curves));
    }
}

// Each modifier is followed by its own loop record and curves, and the list nodes come after them
// all. An empty vector gives 0, the reference to nothing.
uint32_t AddModifiers(CRenderFileWriter& w, const std::vector<SParticleModifierSource>& modifiers) {
    std::vector<uint32_t> offsets;
    for (const SParticleModifierSource& m : modifiers) {
        const uint32_t uAt = w.Reserve(ModifierSize(m));
        FillModifier(w, uAt, m);
        offsets.push_back(uAt);
    }
    return w.AddList(offsets);
}

}  // namespace

// Places sets and materials first, since emitters and links refer to them by offset, and fills the
// root's lists last. out and pOffsets are written only on success, so a bad index leaves both as
// they were.
bool WriteParticleSystem(const SParticleSystemSource& source, std::vector<uint8_t>& out, std::string& error,
                         SParticleSystemOffsets* pOffsets) {
    SParticleSystemOffsets offsets;
    CRenderFileWriter w("QPSY", kRootSize);
    w.PutFloat(8, source.fPeriod);
    for (const SParticleSetSource& set : source.sets) {
        const uint32_t uAt = w.Reserve(kSetSize);
        w.PutWord(uAt, set.bWorldSpace);
        w.PutWord(uAt + 4, set.uCapacity);
        w.PutWord(uAt + 8, set.uOrientation);
        PutFloats(w, uAt + 12, set.afPivot, 2);
        w.PutFloat(uAt + 20, set.fLifetime);
        PutFloats(w, uAt + 24, set.afPosition, 3);
        PutFloats(w, uAt + 36, set.afRotation, 3);
        PutFloats(w, uAt + 48, set.afSize, 3);
        PutFloats(w, uAt + 60, set.afSizeScale, 3);
        PutFloats(w, uAt + 72, set.afVelocity, 3);
        PutFloats(w, uAt + 84, set.afColour, 3);
        w.PutFloat(uAt + 96, set.fAlpha);
        PutFloats(w, uAt + 100, set.afTextureOffset, 2);
        w.PutFloat(uAt + 108, set.fSpin);
        PutFloats(w, uAt + 112, set.afTextureScale, 2);
        // The modifiers land behind the set record, which was reserved whole, so the set's own
        // fields stay together.
        w.PutWord(uAt + 120, AddModifiers(w, set.initModifiers));
        w.PutWord(uAt + 124, AddModifiers(w, set.updateModifiers));
        offsets.sets.push_back(uAt);
    }
    for (const SMaterialSource& material : source.materials) {
        // One offset per material in source order, so a link's material index also indexes this
        // vector.
        offsets.materials.push_back(AddMaterialDefinition(w, material));
    }
    std::vector<uint32_t> links;
    for (const SParticleLinkSource& link : source.links) {
        // The sign is tested before the cast, because -1 as size_t would be a huge index.
        if (link.iMaterial < 0 || size_t(link.iMaterial) >= offsets.materials.size()) {
            error = "a link names material " + std::to_string(link.iMaterial) + ", which does not exist";
            return false;
        }
        const uint32_t uAt = w.Reserve(12);
        w.PutWord(uAt, link.uWord);
        w.PutWord(uAt + 4, link.uSet);
        // The material is stored as a file offset, while the set above stays a plain index.
        w.PutWord(uAt + 8, offsets.materials[size_t(link.iMaterial)]);
        links.push_back(uAt);
    }
    for (const SParticleEmitterSource& e : source.emitters) {
        if (e.iSet < 0 || size_t(e.iSet) >= offsets.sets.size()) {
            error = "an emitter names set " + std::to_string(e.iSet) + ", which does not exist";
            return false;
        }
        const uint32_t uAt = w.Reserve(kEmitterSize);
        const float afTimes[6] = {e.fDuration, e.fDelay, e.fRate, e.fRateVariation, e.fInterval, e.fIntervalVariation};
        PutFloats(w, uAt, afTimes, 6);
        w.PutWord(uAt + 24, e.uShape);
        w.PutFloat(uAt + 28, e.fInnerRadius);
        PutFloats(w, uAt + 32, e.afPosition, 3);
        PutFloats(w, uAt + 44, e.afRotation, 3);
        PutFloats(w, uAt + 56, e.afExtents, 3);
        w.PutWord(uAt + 68, offsets.sets[size_t(e.iSet)]);
        offsets.emitters.push_back(uAt);
    }
    std::vector<uint32_t> properties;
    for (const SParticlePropertySource& property : source.properties) {
        const uint32_t uAt = w.Reserve(4 + 4 * static_cast<uint32_t>(property.values.size()));
        PutFloats(w, uAt + 4, property.values.data(), static_cast<uint32_t>(property.values.size()));
        // The name goes behind the values and only its offset is stored in the record's first
        // word. Three values make a record of 16 bytes.
        w.PutWord(uAt, w.AddText(property.name));
        properties.push_back(uAt);
    }
    // The root spans offsets 8 to 40. A kind without elements gets 0, and the word at 32 keeps the
    // zero it was reserved with.
    w.PutWord(16, w.AddList(offsets.sets));
    w.PutWord(20, w.AddList(offsets.materials));
    w.PutWord(24, w.AddList(links));
    w.PutWord(28, w.AddList(offsets.emitters));
    w.PutWord(36, w.AddList(properties));
    offsets.properties = properties;
    out = w.GetBytes();
    if (pOffsets != nullptr) *pOffsets = offsets;
    return true;
}

}  // namespace tools::render
