// Particle sets, emitters and modifiers: counts, lifetimes, the modifier
// formulas and the emitter shapes, on sets built in code and modifiers read
// from images written by the render tool's particle writer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/math/Random.h"
#include "graphics/particles/ParticleAttributeModifier.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleLayout.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/res/ImageView.h"
#include "tools/render/ParticleWriter.h"

using namespace qvapi;
using namespace qvapi::particle;
using base::math::CVector2D;
using base::math::CVector3D;
namespace L = qvapi::particle::ParticleLayout;
using tools::render::SParticleModifierSource;

namespace {

// Gives the bit pattern of a float, since modifier parameters are written as raw 32-bit words:
// F(1.0f) is 0x3F800000, not 1. Flags and counts go into the same word lists as plain integers.
uint32_t F(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// A scripted random source: the values in order, then 0; counts the draws.
struct SScript {
    std::vector<int> values;
    // Goes on counting after the values have run out, so a test that expects an exact count also
    // notices surplus draws.
    size_t uNext = 0;
    // Static with a void pointer, because SParticleRandom pairs a plain function with a context.
    // Scripted values lie in 0 to 32767, the range the tests divide by.
    static int Next(void* p) {
        auto* s = static_cast<SScript*>(p);
        const size_t i = s->uNext++;
        return i < s->values.size() ? s->values[i] : 0;
    }
    // The source points at this script, so the script must stay in place and outlive the sets that
    // draw from it.
    SParticleRandom Source() { return SParticleRandom{&SScript::Next, this}; }
};

// A plain white, opaque, unit-sized particle. Fields not set here keep the defaults of the struct,
// and tests change what they need before building the set.
SParticleSetDefinition Definition(uint32_t uCapacity, float fLifetime = 10.0f) {
    SParticleSetDefinition d;
    d.uCapacity = uCapacity;
    d.fLifetime = fLifetime;
    d.size = CVector3D(1.0f, 1.0f, 0.0f);
    d.sizeScale = CVector3D(1.0f, 1.0f, 1.0f);
    d.colour = CVector3D(1.0f, 1.0f, 1.0f);
    d.fAlpha = 1.0f;
    d.textureScale = CVector2D(1.0f, 1.0f);
    return d;
}

SParticleEmitterDefinition EmitterDefinition(float fRate, float fRateVariation = 0.0f) {
    SParticleEmitterDefinition d;
    d.fRate = fRate;
    d.fRateVariation = fRateVariation;
    return d;
}

// Modifier definitions written into a file image, built on a set.
class CModifierImage {
public:
    // The modifiers travel in the init list of a throwaway set, used purely to get them laid out
    // as in a file. Tests then build them on a set of their own.
    explicit CModifierImage(std::vector<SParticleModifierSource> modifiers) {
        tools::render::SParticleSystemSource source;
        source.sets.emplace_back();
        source.sets[0].uCapacity = 4;
        source.sets[0].initModifiers = std::move(modifiers);
        std::string error;
        tools::render::SParticleSystemOffsets offsets;
        EXPECT_TRUE(tools::render::WriteParticleSystem(source, m_bytes, error, &offsets)) << error;
        res::CImageView image(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()));
        // Collects the record offsets in list order, so index i in Build is the i-th modifier
        // passed to the constructor. Returning true keeps the walk going.
        image.WalkList(offsets.sets[0] + L::kSetInitModifiers, [&](uint32_t u, uint32_t) {
            m_offsets.push_back(u);
            return true;
        });
    }
    // The view points into m_bytes, so this object has to outlive it.
    res::CImageView Image() const { return res::CImageView(m_bytes.data(), static_cast<uint32_t>(m_bytes.size())); }
    // Returns null for a definition that CreateModifier refuses. The caller deletes the result
    // unless it hands it to the set with AddInitModifier. RebaseParticleSystemData is not called
    // on this path, so what is tested is CreateModifier's own handling.
    CParticleAttributeModifier* Build(CParticleSet& set, size_t i = 0) const {
        return CParticleSystem::CreateModifier(set, Image(), m_offsets[i]);
    }

private:
    std::vector<uint8_t> m_bytes;
    std::vector<uint32_t> m_offsets;
};

SParticleModifierSource Modifier(uint32_t uTarget, uint32_t uKind, std::vector<uint32_t> words) {
    SParticleModifierSource m;
    m.uTarget = uTarget;
    m.uKind = uKind;
    m.words = std::move(words);
    return m;
}

// Spawn takes its count by reference and writes back the number made, hence the local variable. A
// new particle joins the end of the live list, so its slot is read from the last place. The set
// needs a free slot, or an older particle's slot comes back.
uint32_t SpawnOne(CParticleSet& set) {
    uint32_t uCount = 1;
    set.Spawn(uCount, nullptr);
    return set.GetLiveSlot(set.GetLiveCount() - 1);
}

}  // namespace

TEST(ParticleEmitterTest, RatesCarryTheirFractionAndVariationAboveOneIsNone) {
    struct SCase {
        float fRate, fVariation;
        // At rate 2.5 the first tick makes 2 and carries 0.5, the second reaches 3.0 and makes 3,
        // and so on. The second case expects the same counts because a variation of 1.5 is
        // ignored.
        std::vector<uint32_t> counts;
    } cases[] = {{2.5f, 0.0f, {2, 3, 2, 3}}, {2.5f, 1.5f, {2, 3, 2, 3}}, {0.5f, 0.0f, {0, 1, 0, 1}}};
    for (const SCase& c : cases) {
        // The script holds top values, so a variation that was applied by mistake would show up
        // both in the counts and in the number of draws.
        SScript script{{32767, 32767, 32767, 32767}};
        const SParticleRandom random = script.Source();
        // Capacity 100 is far above the 10 particles a case can make, so the counts come from the
        // rate alone.
        CParticleSet set(Definition(100), nullptr, &random);
        CParticleEmitter emitter(&set, EmitterDefinition(c.fRate, c.fVariation));
        std::vector<uint32_t> made;
        for (size_t i = 0; i < c.counts.size(); ++i) {
            const uint32_t uBefore = set.GetLiveCount();
            emitter.Update(L::kTick);
            made.push_back(set.GetLiveCount() - uBefore);
        }
        EXPECT_EQ(made, c.counts) << "rate " << c.fRate << " variation " << c.fVariation;
        EXPECT_EQ(script.uNext, 0u) << "a point emitter without variation draws nothing";
    }
}

TEST(ParticleEmitterTest, DelayDurationAndAFullSet) {
    SParticleEmitterDefinition d = EmitterDefinition(4.0f);
    d.fDuration = 0.0f;
    CParticleSet set(Definition(3), nullptr, nullptr);
    // Both emitters feed the same set. The first leaves it empty, so the second starts with all 3
    // slots free.
    CParticleEmitter never(&set, d);
    never.Update(L::kTick);
    EXPECT_EQ(set.GetLiveCount(), 0u) << "duration 0 never emits";
    EXPECT_FALSE(never.IsActive());

    CParticleEmitter full(&set, EmitterDefinition(4.0f));
    full.Update(L::kTick);
    EXPECT_EQ(set.GetLiveCount(), 3u);
    // The emitter asks for 4, the set has room for 3, and 4 - 3 = 1 stays behind for a later tick.
    EXPECT_FLOAT_EQ(full.GetAccumulator(), 1.0f) << "only what was made leaves the accumulator";
}

TEST(ParticleSetTest, SpawnStopsAtCapacityAndReportsTheCount) {
    CParticleSet set(Definition(8), nullptr, nullptr);
    uint32_t uCount = 5;
    set.Spawn(uCount, nullptr);
    // The set already holds 5 of 8, so asking for 10 makes 3, and Spawn writes that 3 back into
    // uCount.
    uCount = 10;
    set.Spawn(uCount, nullptr);
    EXPECT_EQ(uCount, 3u);
    EXPECT_EQ(set.GetLiveCount(), 8u);
}

TEST(ParticleSetTest, AnAgeEqualToTheLifetimeSurvivesThatTick) {
    CParticleSet set(Definition(4, 1.0f), nullptr, nullptr);
    SpawnOne(set);
    // Halves add up exactly in binary, so the age is truly equal to the lifetime after two calls.
    // A particle dies when its age is greater, which the third call brings about at 1.5.
    set.Age(0.5f);
    set.Age(0.5f);
    EXPECT_EQ(set.GetLiveCount(), 1u) << "age 1.0 of lifetime 1.0";
    set.Age(0.5f);
    EXPECT_EQ(set.GetLiveCount(), 0u);
}

TEST(ParticleSetTest, DeadParticlesSwapWithTheLastLiveAndSlotsAreReused) {
    CParticleSet set(Definition(3, 1.0f), nullptr, nullptr);
    SpawnOne(set);  // slot 0, dies first
    set.Age(0.75f);
    SpawnOne(set);  // slot 1
    SpawnOne(set);  // slot 2
    set.Age(0.5f);  // slot 0 is 1.25 old
    ASSERT_EQ(set.GetLiveCount(), 2u);
    // The live list was 0, 1, 2. Slot 0 dies, the last entry moves into its place, and the list
    // becomes 2, 1. Live order is therefore not spawn order, while particles keep their slots.
    EXPECT_EQ(set.GetLiveSlot(0), 2u);
    EXPECT_EQ(set.GetLiveSlot(1), 1u);
    EXPECT_EQ(SpawnOne(set), 0u) << "the freed slot is the next one taken";
}

TEST(ParticleSetTest, EmptySetEmptiesItsDrawRecordAndQuadsFollowPivotAndSize) {
    SParticleSetDefinition d = Definition(2);
    d.size = CVector3D(2.0f, 1.0f, 0.0f);
    d.fPivotX = 1.0f;  // anchored at the right edge
    CParticleSet set(d, nullptr, nullptr);
    SpawnOne(set);
    // Ageing marks the set changed, which is what makes the next BuildVertices do its work.
    // Building clears the mark again, as IsDirty shows below.
    set.Age(L::kTick);
    set.BuildVertices(CVector3D(0.0f, 0.0f, 1.0f));
    SGeometryDrawRecord* pRecord = set.GetDrawRecord();
    ASSERT_NE(pRecord->ppStreams[0], nullptr);
    ASSERT_NE(pRecord->pParts[0].pIndexStream, nullptr);
    // One live particle is one quad: 4 vertices and 2 triangles, although the capacity is 2. The
    // ring position moves on by one for the build.
    EXPECT_EQ(pRecord->ppStreams[0]->uSize, 4 * CParticleSet::kVertexSize);
    EXPECT_EQ(pRecord->pParts[0].pIndexStream->uPrimitiveCount, 2u);
    EXPECT_EQ(set.GetRingPosition(), 1u);
    EXPECT_FALSE(set.IsDirty());

    set.Reset();
    // The emptied set has to be aged before building, so that the build runs and takes the old
    // streams out of the draw record.
    set.Age(L::kTick);
    set.BuildVertices(CVector3D(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(pRecord->ppStreams[0], nullptr);
    EXPECT_EQ(pRecord->pParts[0].pIndexStream, nullptr);
    const uint16_t* p = set.GetIndexTable();
    // Entries 6 to 11 belong to the second quad: the pattern 0, 1, 2, 2, 1, 3 with 4 added. The
    // table is still there after the set was emptied.
    EXPECT_EQ(std::vector<uint16_t>(p + 6, p + 12), (std::vector<uint16_t>{4, 5, 6, 6, 5, 7}));
}

TEST(ParticleEmitterTest, CircleWithInnerRadiusOneKeepsEveryPointOnTheRim) {
    SParticleEmitterDefinition d = EmitterDefinition(1.0f);
    d.uShape = EMITTER_CIRCLE;
    // An inner radius equal to the full one leaves a ring of no width, so each point must lie at
    // distance 1 in the xz plane. SpawnPoint is called directly, without making particles.
    d.fInnerRadius = 1.0f;
    d.extents = CVector3D(1.0f, 0.0f, 1.0f);
    base::math::SRand(7);
    CParticleSet set(Definition(1), nullptr, nullptr);
    CParticleEmitter emitter(&set, d);
    for (int i = 0; i < 20; ++i) {
        const CVector3D p = emitter.SpawnPoint();
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 1.0f, 1e-5f);
        EXPECT_EQ(p.y, 0.0f);
    }
}

TEST(ParticleEmitterTest, SpawnPointDrawsInOrderAndTheFrameTurnsVelocity) {
    // a1, a2, a3 = 1, -1, 0 give p = (a3, a2, a1) = (0, -1, 1); the cube pushes it to its surface.
    SScript script{{32767, 0, 16384, 32767}};
    const SParticleRandom random = script.Source();
    SParticleSetDefinition sd = Definition(1);
    sd.velocity = CVector3D(0.0f, 0.0f, 1.0f);
    CParticleSet set(sd, nullptr, &random);
    SParticleEmitterDefinition d = EmitterDefinition(1.0f);
    d.uShape = 4;  // inside the cube
    d.extents = CVector3D(2.0f, 2.0f, 2.0f);
    // The rotation comes before the position. Local (0, -2, 2) turns to (2, -2, 0), and adding 10
    // gives x = 12. In the other order the 10 would be turned onto the z axis.
    d.position = CVector3D(10.0f, 0.0f, 0.0f);
    d.rotation = CVector3D(0.0f, 1.5707964f, 0.0f);  // +z turns to +x
    CParticleEmitter emitter(&set, d);
    emitter.Update(L::kTick);
    ASSERT_EQ(set.GetLiveCount(), 1u);
    const uint32_t uSlot = set.GetLiveSlot(0);
    const CVector3D p = set.Position().Get(uSlot);
    // Local (0.00003, -2, 2) under the yaw: (12, -2, 0) in the system.
    EXPECT_NEAR(p.x, 12.0f, 1e-3f);
    EXPECT_NEAR(p.y, -2.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    EXPECT_TRUE(set.Velocity().Get(uSlot).IsNearlyEqual(CVector3D(1.0f, 0.0f, 0.0f), 1e-5f));
    // Four draws for the point and none for the rate, which has no variation.
    EXPECT_EQ(script.uNext, 4u);
}

TEST(ParticleModifierTest, LookAtFacesAlongTheSourceVector) {
    // The single parameter word names the attribute to look along, here the velocity.
    CModifierImage image({Modifier(L::TARGET_ROTATION, L::MOD_LOOKAT, {L::TARGET_VELOCITY})});
    // The x angle is 1.57 in both cases, not the longer 1.5707964 that a velocity along +x gives
    // for the quarter turn in y.
    struct SCase {
        CVector3D velocity, expected;
    } cases[] = {{{0, 0, 1}, {1.57f, 0.0f, 0.0f}}, {{1, 0, 0}, {1.57f, 1.5707964f, 0.0f}}};
    for (const SCase& c : cases) {
        SParticleSetDefinition d = Definition(1);
        d.velocity = c.velocity;
        CParticleSet set(d, nullptr, nullptr);
        CParticleAttributeModifier* pModifier = image.Build(set);
        ASSERT_NE(pModifier, nullptr);
        // Init modifiers run inside Spawn, so the rotation is ready as soon as SpawnOne returns.
        // The set keeps the modifier, and the test does not delete it.
        set.AddInitModifier(pModifier);
        const uint32_t uSlot = SpawnOne(set);
        EXPECT_EQ(set.Rotation().Get(uSlot), c.expected);
    }
}

TEST(ParticleModifierTest, PatternPicksTheAtlasCellAndWritesNothingAtTheEnd) {
    SParticleModifierSource pattern =
        Modifier(L::TARGET_TEXTURE_OFFSET, L::MOD_PATTERN, {1, F(4.0f), 0, 2, 2, 0, 1, 2, 3});
    CModifierImage image({pattern});
    // Age times 4 picks one of the four frames in a 2 x 2 atlas. Age 0.3 gives 1.2, so frame 1;
    // age 0.999 gives 3.996, so frame 3. Age 1.0 gives 4, past the last frame, and the old offset
    // stays.
    struct SCase {
        float fAge;
        CVector2D expected;
    } cases[] = {{0.999f, {-0.5f, -0.5f}}, {1.0f, {7.0f, 7.0f}}, {0.0f, {0.5f, 0.5f}}, {0.3f, {-0.5f, 0.5f}}};
    for (const SCase& c : cases) {
        SParticleSetDefinition d = Definition(1, 1.0f);
        d.textureOffset = CVector2D(7.0f, 7.0f);
        CParticleSet set(d, nullptr, nullptr);
        CParticleAttributeModifier* pModifier = image.Build(set);
        ASSERT_NE(pModifier, nullptr);
        const uint32_t uSlot = SpawnOne(set);
        // The value 7 is one that no atlas cell gives, so an offset left unwritten can be told
        // apart.
        set.TextureOffset().Set(uSlot, CVector2D(7.0f, 7.0f));
        // At age 1.0 the particle is exactly as old as its lifetime and still live, which is how
        // the end case can be reached.
        if (c.fAge > 0.0f) set.Age(c.fAge);
        pModifier->Apply(uSlot);
        EXPECT_EQ(set.TextureOffset().Get(uSlot), c.expected) << "age " << c.fAge;
        base::mem::Delete(pModifier);
    }
}

TEST(ParticleModifierTest, ValueRangeAndFourKeyFormulas) {
    // Parameters are the minimum, then the maximum. The colour range has three of each and a
    // closing 1 that links the components to one draw.
    SParticleModifierSource range = Modifier(L::TARGET_ALPHA, L::MOD_RANGE, {F(0.25f), F(0.25f)});
    SParticleModifierSource linked = Modifier(L::TARGET_COLOUR, L::MOD_RANGE, {F(0), F(0), F(0), F(1), F(2), F(4), 1});
    // Two times, 0.0 and 0.5, then the start, middle and end values 1, 2 and 3.
    SParticleModifierSource fourKey =
        Modifier(L::TARGET_SPIN, L::MOD_4KEY, {F(0.0f), F(0.5f), F(1.0f), F(2.0f), F(3.0f)});
    CModifierImage image({range, linked, fourKey});
    // Init modifiers run in the order they were added: alpha takes 100 and colour takes 16384. The
    // 9 must stay unused.
    SScript script{{100, 16384, 9}};
    const SParticleRandom random = script.Source();
    CParticleSet set(Definition(2, 1.0f), nullptr, &random);
    for (size_t i = 0; i < 3; ++i) set.AddInitModifier(image.Build(set, i));
    const uint32_t uSlot = SpawnOne(set);
    EXPECT_EQ(set.Alpha().Get(uSlot), 0.25f);
    EXPECT_EQ(script.uNext, 2u) << "min = max still draws, a linked range draws once";
    const float u = 16384.0f / 32767.0f;
    EXPECT_EQ(set.Colour().Get(uSlot), CVector3D(u, 2.0f * u, 4.0f * u));
    EXPECT_EQ(set.Spin().Get(uSlot), 1.0f) << "age 0 gives the start";
    // The copy inside the set runs at spawn, so a second one is built to be applied by hand at
    // later ages. From 0.5 to 1.0 it moves from 2 to 3, hence 2.5 at age 0.75.
    CParticleAttributeModifier* pFourKey = image.Build(set, 2);
    struct SCase {
        float fAdvance, fExpected;
    } cases[] = {{0.25f, 2.0f}, {0.25f, 2.0f}, {0.25f, 2.5f}, {0.25f, 3.0f}};  // t1 = 0: middle at once
    for (const SCase& c : cases) {
        set.Age(c.fAdvance);
        pFourKey->Apply(uSlot);
        EXPECT_FLOAT_EQ(set.Spin().Get(uSlot), c.fExpected) << "clock " << set.GetClock();
    }
    base::mem::Delete(pFourKey);
}

TEST(ParticleModifierTest, PeriodicRunsOncePerPeriodAndAdditiveOfASilentChildDoubles) {
    SParticleModifierSource periodic = Modifier(L::TARGET_LIFETIME, L::MOD_PERIODIC, {F(1.0f)});
    // Periodic holds additive, which holds value. When the period comes round, the value writes 1
    // and the additive adds the old 100, giving 101.
    periodic.child.push_back(Modifier(0, L::MOD_ADDITIVE, {}));
    periodic.child[0].child.push_back(Modifier(0, L::MOD_VALUE, {F(1.0f)}));
    SParticleModifierSource additive = Modifier(L::TARGET_ALPHA, L::MOD_ADDITIVE, {});
    // With a period of 100 this child stays silent at age 1.5. The additive then finds the old 0.5
    // still in place and adds 0.5 to it. Had the child run, the result would be 9.5.
    additive.child.push_back(Modifier(0, L::MOD_PERIODIC, {F(100.0f)}));
    additive.child[0].child.push_back(Modifier(0, L::MOD_VALUE, {F(9.0f)}));
    CModifierImage image({periodic, additive});
    SParticleSetDefinition d = Definition(1, 100.0f);
    d.fAlpha = 0.5f;
    CParticleSet set(d, nullptr, nullptr);
    const uint32_t uSlot = SpawnOne(set);
    CParticleAttributeModifier* pPeriodic = image.Build(set, 0);
    CParticleAttributeModifier* pAdditive = image.Build(set, 1);
    ASSERT_NE(pPeriodic, nullptr);
    ASSERT_NE(pAdditive, nullptr);
    set.Lifetime().Set(uSlot, 100.0f);
    set.Alpha().Set(uSlot, 0.5f);
    set.Age(0.5f);
    // The ages run past 1.0 once and stop short of 2.0, so a period of 1.0 comes round a single
    // time even though Apply is called 30 times.
    for (int i = 0; i < 30; ++i) {  // age 0.5 to 1.5
        set.Age(L::kTick);
        pPeriodic->Apply(uSlot);
    }
    EXPECT_EQ(set.Lifetime().Get(uSlot), 101.0f) << "the child ran exactly once";
    pAdditive->Apply(uSlot);
    EXPECT_EQ(set.Alpha().Get(uSlot), 1.0f) << "old + old";
    base::mem::Delete(pPeriodic);
    base::mem::Delete(pAdditive);
}

TEST(ParticleModifierTest, MotionCurveAndUnknownDefinitions) {
    SParticleModifierSource curve = Modifier(L::TARGET_SIZE_SCALE, L::MOD_CURVE, {1, F(2.0f), 0, 0});
    for (int k = 0; k < 3; ++k) {
        // Component k runs from k at time 0 to k + 2 at time 2, so halfway it is k + 1, which
        // gives (1, 2, 3).
        curve.curves.push_back({5.0f, {{0.0f, float(k), 0.0f, 0.0f}, {2.0f, float(k) + 2.0f, 0.0f, 0.0f}}});
    }
    CModifierImage image({Modifier(L::TARGET_POSITION, L::MOD_MOTION, {}), curve, Modifier(L::TARGET_SPIN, 7, {}),
                          Modifier(11, L::MOD_VALUE, {F(1)}), Modifier(L::TARGET_ALPHA, L::MOD_ORIGIN, {F(1), 0})});
    SParticleSetDefinition d = Definition(1, 1.0f);
    d.velocity = CVector3D(1.0f, 2.0f, 3.0f);
    CParticleSet set(d, nullptr, nullptr);
    CParticleAttributeModifier* pMotion = image.Build(set, 0);
    CParticleAttributeModifier* pCurve = image.Build(set, 1);
    EXPECT_EQ(image.Build(set, 2), nullptr) << "kind 7";
    EXPECT_EQ(image.Build(set, 3), nullptr) << "target 11";
    EXPECT_EQ(image.Build(set, 4), nullptr) << "an origin modifier on a float";
    const uint32_t uSlot = SpawnOne(set);
    pMotion->Apply(uSlot);
    // One Apply adds the whole velocity without scaling it by a time step, and records the same
    // move as the displacement.
    EXPECT_EQ(set.Position().Get(uSlot), CVector3D(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(set.Displacement().Get(uSlot), CVector3D(1.0f, 2.0f, 3.0f));
    set.Age(0.5f);
    pCurve->Apply(uSlot);  // lifetime sampler 0.5, scale 2: time 1, halfway
    EXPECT_TRUE(set.SizeScale().Get(uSlot).IsNearlyEqual(CVector3D(1.0f, 2.0f, 3.0f), 1e-5f));
    base::mem::Delete(pMotion);
    base::mem::Delete(pCurve);
}
