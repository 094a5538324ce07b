// Particle systems from their files: the readable source and writer, the
// loader's checks (damaged files refused), building sets, materials, links,
// emitters and properties, and stepping a seeded system.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/file/AutoManagedBuffer.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "graphics/materials/Material.h"
#include "graphics/particles/ParticleLayout.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/particles/ParticleSystemResource.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResKindLoader.h"
#include "tools/render/ParticleSource.h"
#include "tools/render/RenderSource.h"

using namespace qvapi;
using namespace qvapi::particle;
using base::math::CVector3D;
namespace L = qvapi::particle::ParticleLayout;

namespace {

// Sparks: a sphere emitter feeding a set of 32 with random sizes and motion,
// a second set with a cube emitter, two materials, two links, three properties.
const char* const kSparks = R"(particles
period 0.05
set 32 1 0
lifetime 0.5
velocity 0.0 0.0 0.1
init 3 1 0.1 0.1 0.0 0.3 0.3 0.0 1   # size: linked range
init 6 1 0.5 0.5 0.5 1.0 1.0 1.0 0   # colour: range per component
update 1 11                          # position: motion
update 7 5 0.2 0.8 1.0 0.5 0.0       # alpha: 4-key
update 8 6 1 4.0 0 2 2 0 1 2 3       # texture offset: pattern over the age
set 8 0 1
update 9 13 0.5                      # spin: periodic
child 2
child 0 0.1
material Spark - 4
material Smoke - 9
link 5 0 1
link 6 1 0
emitter 0 -1.0 0.0 3.0 0.5 0.0 0.0 2 0.5  0.0 1.0 0.0  0.0 0.0 0.0  1.0 1.0 1.0
emitter 1 0.2 0.1 1.0 0.0 0.1 0.0 3 0.0  0.0 0.0 0.0  0.0 0.0 0.0  2.0 2.0 2.0
property MinPeriod 0.0166
property Preload 1.0 2.0
property BSphereRadius 3.0
)";

// A failed build is reported through EXPECT and hands back whatever bytes there are, so the
// callers go on with them.
std::vector<uint8_t> Build(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::render::BuildRenderFile(text, bytes, error)) << error;
    return bytes;
}

// Creates the resource without loading it, so that a test can check whether Load accepts the
// bytes. The caller unloads and deletes it.
res::CRenderRes* MakeResource(const std::vector<uint8_t>& bytes) {
    auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
        base::mem::E_ALLOC_APP, static_cast<uint32_t>(bytes.size()), nullptr, 128u, base::mem::E_ALLOC_TEXTURE);
    // An empty vector may have no storage to copy from, so the copy is skipped.
    if (!bytes.empty()) std::memcpy(pBuffer->GetData(), bytes.data(), bytes.size());
    return static_cast<res::CRenderRes*>(
        res::CRenderRes::Create(pBuffer, base::global::CStrId("RoomA/sparks.bcptl"), base::mem::E_ALLOC_GRX));
}

// Both helpers take a byte offset and use memcpy, so the place need not be aligned. The four bytes
// must lie inside the vector.
void PutWord(std::vector<uint8_t>& bytes, uint32_t uAt, uint32_t u) { std::memcpy(&bytes[uAt], &u, 4); }
uint32_t GetWord(const std::vector<uint8_t>& bytes, uint32_t uAt) {
    uint32_t u;
    std::memcpy(&u, &bytes[uAt], 4);
    return u;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { res::InstallParticleSystemResourceLoader(); }
    void TearDown() override {
        // Test bodies have deleted their systems and resources by now, so what they queued for
        // release is drained here. The loader is a global setting and is replaced by an empty one
        // to keep it from reaching later tests.
        windx9::DrainReleaseQueues();
        res::SetRenderResKindLoader(res::RRT_PARTICLE, {});
    }
};

// Positions of every live particle of every set after the steps.
std::vector<float> RunSeeded(res::CRenderRes* pRes, uint32_t uSeed, int iSteps) {
    // Seeding comes before the system is built, so draws made while building or stepping repeat as
    // well.
    base::math::SRand(uSeed);
    auto* pSystem = base::mem::New<CParticleSystem>(base::mem::E_ALLOC_GRX);
    pSystem->SetResource(pRes);
    for (int i = 0; i < iSteps; ++i) pSystem->Step();
    std::vector<float> out;
    for (uint32_t s = 0; s < pSystem->GetSetCount(); ++s) {
        CParticleSet* pSet = pSystem->GetSet(s);
        // The live count goes in front of the positions, so two runs that share out their
        // particles differently between the sets cannot compare equal.
        out.push_back(float(pSet->GetLiveCount()));
        for (uint32_t i = 0; i < pSet->GetLiveCount(); ++i) {
            const CVector3D p = pSet->Position().Get(pSet->GetLiveSlot(i));
            out.insert(out.end(), {p.x, p.y, p.z});
        }
    }
    // The system goes before its resource. The caller still holds the resource and may run it
    // again.
    base::mem::Delete(pSystem);
    return out;
}

}  // namespace

TEST_F(ParticleSystemTest, TheSeededFixtureBuildsEveryPartAndStepsTheSameWayTwice) {
    const std::vector<uint8_t> file = Build(kSparks);
    res::CRenderRes* pRes = MakeResource(file);
    ASSERT_EQ(pRes->GetType(), res::RRT_PARTICLE);
    ASSERT_TRUE(pRes->Load());
    ASSERT_NE(res::GetParticleSystemResource(pRes), nullptr);

    auto* pSystem = base::mem::New<CParticleSystem>(base::mem::E_ALLOC_GRX);
    pSystem->SetResource(pRes);
    ASSERT_EQ(pSystem->GetSetCount(), 2u);
    EXPECT_EQ(pSystem->GetSet(0)->GetInitModifiers().GetCount(), 2);
    EXPECT_EQ(pSystem->GetSet(0)->GetUpdateModifiers().GetCount(), 3);
    // Nested children belong to their parent and are not counted: the periodic modifier and its
    // two descendants make one entry.
    EXPECT_EQ(pSystem->GetSet(1)->GetUpdateModifiers().GetCount(), 1);
    EXPECT_TRUE(pSystem->GetSet(1)->IsWorldSpace());
    ASSERT_EQ(pSystem->GetMaterialCount(), 2u);
    // The flags of all materials are combined: 4 | 9 = 13.
    EXPECT_EQ(pSystem->GetMaterialFlags(), 4u | 9u);
    ASSERT_EQ(pSystem->GetLinkCount(), 2u);
    EXPECT_EQ(pSystem->GetLink(0)->pDrawRecord, pSystem->GetSet(0)->GetDrawRecord());
    // The source line "link 5 0 1" reads as word 5, set 0, material 1.
    EXPECT_EQ(pSystem->GetLink(0)->pMaterial, pSystem->GetMaterial(1));
    EXPECT_EQ(pSystem->GetLink(1)->uDefinitionWord, 6u);
    ASSERT_EQ(pSystem->GetEmitterCount(), 2u);
    EXPECT_EQ(pSystem->GetEmitter(1)->GetSet(), pSystem->GetSet(1));
    EXPECT_EQ(pSystem->m_bFinite, 0) << "the first emitter runs forever";
    EXPECT_FLOAT_EQ(pSystem->m_fPeriod, 0.0166f) << "MinPeriod wins over the root's period";
    const float* pPreload = pSystem->FindProperty(base::global::CStrId("Preload"));
    ASSERT_NE(pPreload, nullptr);
    EXPECT_EQ(pPreload[1], 2.0f);
    EXPECT_EQ(pSystem->FindProperty(base::global::CStrId("Amplitude")), nullptr);

    // Sphere emitter: 3 +- 1.5 per tick into 32; after 4 ticks the set holds what was made.
    for (int i = 0; i < 4; ++i) pSystem->Step();
    // A tick adds between 1.5 and 4.5, so four ticks give between 6 and 18. Fractions are carried
    // over, and 18 stays below the capacity of 32.
    const uint32_t uLive = pSystem->GetSet(0)->GetLiveCount();
    EXPECT_GE(uLive, 6u);
    EXPECT_LE(uLive, 18u);
    EXPECT_EQ(pSystem->GetSet(1)->GetLiveCount(), 2u) << "delay 0.1 then every 0.1 s: ticks 4 and 7 ...";
    CVector3D centre;
    float fRadius = 0.0f;
    // The matrix is changed before the Step, and the sphere read afterwards is centred on the new
    // translation. Its radius is 100, although the source sets a BSphereRadius property of 3.0.
    pSystem->m_worldMatrix.SetTranslation(1.0f, 2.0f, 3.0f);
    pSystem->Step();
    pSystem->GetSet(0)->GetDrawRecord()->GetWorldSphere(centre, fRadius);
    EXPECT_EQ(centre, CVector3D(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(fRadius, 100.0f);
    base::mem::Delete(pSystem);

    const std::vector<float> first = RunSeeded(pRes, 1234, 12);
    EXPECT_EQ(first, RunSeeded(pRes, 1234, 12)) << "the same seed gives the same particles";
    // A different seed has to change the result, or the check above would also pass for a
    // simulation that used no random numbers.
    EXPECT_NE(first, RunSeeded(pRes, 99, 12));
    pRes->Unload();
    base::mem::Delete(pRes);
}

TEST_F(ParticleSystemTest, EmittingOffRewindsEmittersAndIsAliveFollowsThem) {
    const std::vector<uint8_t> file = Build(kSparks);
    res::CRenderRes* pRes = MakeResource(file);
    ASSERT_TRUE(pRes->Load());
    auto* pSystem = base::mem::New<CParticleSystem>(base::mem::E_ALLOC_GRX);
    pSystem->SetResource(pRes);
    pSystem->Step();
    EXPECT_TRUE(pSystem->IsAlive());
    // Emission is switched off by hand. The next Step sets the emitter's time back to 0 but leaves
    // the live particles to age out.
    pSystem->m_bEmitting = 0;
    pSystem->Step();
    EXPECT_EQ(pSystem->GetEmitter(0)->GetTime(), 0.0f);
    EXPECT_TRUE(pSystem->IsAlive()) << "particles are still live";
    // Enough steps for the particles to outlive their lifetimes. With emission off and no particle
    // left, nothing keeps the system alive.
    for (int i = 0; i < 30; ++i) pSystem->Step();
    EXPECT_EQ(pSystem->GetSet(0)->GetLiveCount(), 0u) << "sets still age while not emitting";
    EXPECT_FALSE(pSystem->IsAlive());
    // Reset turns emission on again. No Step follows before IsAlive is asked, so the answer comes
    // from the emitters and not from particles.
    pSystem->Reset();
    EXPECT_EQ(pSystem->m_bEmitting, 1);
    EXPECT_TRUE(pSystem->IsAlive());

    // Clearing drops the emitters but keeps room for 30. With neither emitters nor particles the
    // system is no longer alive.
    pSystem->ClearEmitters();
    EXPECT_EQ(pSystem->GetEmitterCount(), 0u);
    EXPECT_EQ(pSystem->GetEmitterCapacity(), 30u);
    EXPECT_FALSE(pSystem->IsAlive());
    // Set by hand so that the refused emitter can be shown to leave it alone. The 30 cubes have a
    // duration of 1.0, while the sphere has -1.0, which means endless and would make the system
    // not finite.
    pSystem->m_bFinite = 1;
    for (int i = 0; i < 30; ++i) {
        ASSERT_NE(pSystem->AddCubeEmitter(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, {}, {}, {1, 1, 1}), nullptr);
    }
    EXPECT_EQ(pSystem->AddSphereEmitter(-1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, {}, {}, {1, 1, 1}), nullptr)
        << "no emitter beyond the capacity";
    EXPECT_EQ(pSystem->m_bFinite, 1);
    EXPECT_EQ(pSystem->GetEmitter(29)->GetDefinition().uShape, uint32_t(EMITTER_CUBE));
    base::mem::Delete(pSystem);
    pRes->Unload();
    base::mem::Delete(pRes);
}

TEST_F(ParticleSystemTest, DamagedFilesAreRefused) {
    tools::render::SParticleSystemSource source;
    std::string error;
    ASSERT_TRUE(tools::render::ParseParticleSource(kSparks, source, error)) << error;
    tools::render::SParticleSystemOffsets offsets;
    std::vector<uint8_t> good;
    ASSERT_TRUE(tools::render::WriteParticleSystem(source, good, error, &offsets));
    const res::CImageView goodImage(good.data(), uint32_t(good.size()));
    // The undamaged image must pass first, or the refusals below would prove nothing. Its words
    // can still be followed as offsets from the image start afterwards, which the GetWord chains
    // rely on.
    ASSERT_TRUE(res::RebaseParticleSystemData(goodImage));
    const uint32_t uSet0 = offsets.sets[0];
    // A list field holds the offset of a node of two words: the offset of the item, then the
    // offset of the next node. Two reads therefore lead to the first item.
    const uint32_t uFirstInit = GetWord(good, GetWord(good, uSet0 + L::kSetInitModifiers));
    const uint32_t uFirstLink = GetWord(good, GetWord(good, L::kLinks));
    // Adding 4 steps to the next node. Two such steps pass the motion and 4-key modifiers, and the
    // outer read gives the third item, the pattern.
    const uint32_t uPattern =
        GetWord(good, GetWord(good, GetWord(good, GetWord(good, uSet0 + L::kSetUpdateModifiers) + 4) + 4));
    // A case overwrites one word. Pointing a list at size - 4 leaves room for half of an 8-byte
    // node. A capacity of 16385 needs 65540 vertices, while 16-bit indices reach 65536, which
    // 16384 quads just fill.
    struct SCase {
        const char* szWhat;
        uint32_t uAt, uValue;
    } cases[] = {
        {"a set list running past the end", L::kSets, uint32_t(good.size()) - 4},
        {"a capacity above 16 bits of vertices", uSet0 + L::kSetCapacity, 16385},
        {"a link naming a set that is not there", uFirstLink + L::kLinkSet, 2},
        {"a link naming a record that is no material", uFirstLink + L::kLinkMaterial, uSet0},
        {"an emitter feeding a record that is no set", offsets.emitters[0] + L::kEmitterSet, offsets.materials[0]},
        {"a pattern of zero columns", uPattern + L::kPatternColumns, 0},
        {"a pattern frame table past the end", uPattern + L::kPatternFrames, 0x4B000000},  // 8388608 frames
        {"a curve sampler of kind 3", uPattern + L::kSamplerKind, 3},
        {"a property at an unaligned place", GetWord(good, L::kProperties), offsets.properties[0] + 1},
        {"a modifier header past the end", GetWord(good, uSet0 + L::kSetInitModifiers), uint32_t(good.size()) - 4},
    };
    for (const SCase& c : cases) {
        // Starts from a fresh copy, so the damage of one case does not carry into the next.
        std::vector<uint8_t> bad = good;
        PutWord(bad, c.uAt, c.uValue);
        EXPECT_FALSE(res::RebaseParticleSystemData(res::CImageView(bad.data(), uint32_t(bad.size())))) << c.szWhat;
        // The same bytes go through the resource too, to show that Load passes the refusal on and
        // that a system given such a resource stays empty.
        res::CRenderRes* pRes = MakeResource(bad);
        EXPECT_FALSE(pRes->Load()) << c.szWhat;
        auto* pSystem = base::mem::New<CParticleSystem>(base::mem::E_ALLOC_GRX);
        pSystem->SetResource(pRes);
        EXPECT_EQ(pSystem->GetSetCount(), 0u) << "a refused file leaves the system empty: " << c.szWhat;
        base::mem::Delete(pSystem);
        // Unload is called after the failed Load as well, before the resource is deleted.
        pRes->Unload();
        base::mem::Delete(pRes);
    }
    (void)uFirstInit;
    // Children nested past the limit are refused; up to it they build.
    for (uint32_t uDepth : {16u, 17u}) {
        tools::render::SParticleSystemSource deep;
        deep.sets.emplace_back();
        deep.sets[0].uCapacity = 1;
        // The chain is built from the inside out: this value is the innermost modifier, and a pass
        // of the loop wraps the chain so far in one more additive parent.
        tools::render::SParticleModifierSource m{L::TARGET_ALPHA, L::MOD_VALUE, {0}, {}, false, 0.0f, 0, {}};
        for (uint32_t i = 0; i < uDepth; ++i) {
            tools::render::SParticleModifierSource parent{
                L::TARGET_ALPHA, L::MOD_ADDITIVE, {}, {m}, false, 0.0f, 0, {}};
            // The parent already holds its own copy of m, so m can be replaced by it.
            m = parent;
        }
        deep.sets[0].updateModifiers.push_back(m);
        std::vector<uint8_t> bytes;
        // The writer accepts both depths, so the refusal at 17 comes from the check in
        // RebaseParticleSystemData. At 16 there are 16 parents above the value.
        ASSERT_TRUE(tools::render::WriteParticleSystem(deep, bytes, error));
        EXPECT_EQ(res::RebaseParticleSystemData(res::CImageView(bytes.data(), uint32_t(bytes.size()))), uDepth <= 16)
            << uDepth;
    }
}

TEST(ParticleSourceTest, TheSourceNamesItsFaultsAndWritesTheSameBytesAsTheDescription) {
    struct SCase {
        const char* szText;
        // A fragment to be found anywhere in the message, so the wording around it may change
        // without breaking the case.
        const char* szError;
    } cases[] = {
        {"particles_\nset 1 0 0\n", "unknown render-file kind"},
        {"particles\nlifetime 1.0\n", "before any 'set'"},
        {"particles\nset 1 0 0\nchild 0 1.0\n", "'child' before any modifier"},
        {"particles\nset 1 0 0\nemitter 3 -1.0 0.0 1.0 0.0 0.0 0.0 0 0.0 0 0 0 0 0 0 0 0 0\n", "set 3"},
        {"particles\nlink 0 0 2\n", "material 2"},
        {"particles\nblob\n", "line 2: unknown word 'blob'"},
    };
    for (const SCase& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(tools::render::BuildRenderFile(c.szText, bytes, error)) << c.szText;
        EXPECT_NE(error.find(c.szError), std::string::npos) << error;
    }
    tools::render::SParticleSystemSource source;
    std::string error;
    ASSERT_TRUE(tools::render::ParseParticleSource(kSparks, source, error)) << error;
    ASSERT_EQ(source.sets.size(), 2u);
    ASSERT_EQ(source.sets[1].updateModifiers.size(), 1u);
    ASSERT_EQ(source.sets[1].updateModifiers[0].child.size(), 1u);
    // The two "child" lines make a chain, periodic over additive over value, and not two children
    // side by side.
    EXPECT_EQ(source.sets[1].updateModifiers[0].child[0].child.size(), 1u) << "child nests under the newest child";
    std::vector<uint8_t> fromDescription;
    ASSERT_TRUE(tools::render::WriteParticleSystem(source, fromDescription, error));
    // Building straight from the text and parsing it before writing must give the same bytes, so
    // the two routes cannot drift apart.
    EXPECT_EQ(Build(kSparks), fromDescription);
    EXPECT_EQ(std::string(fromDescription.begin(), fromDescription.begin() + 4), "QPSY");
}
