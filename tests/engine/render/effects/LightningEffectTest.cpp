// The lightning effect: the load (no emission, a full set that never dies,
// one point more than particles, the file's amplitude and minimum length,
// the four modifiers), the segment count and its guards, the midpoint
// displacement within its band and repeatable by seed, the rebuild timer,
// the end points and bounds, and what the modifiers write per particle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "EffectsFixture.h"
#include "base/math/Angles.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "engine/render/effects/RenderEffectLightning.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/spatial/Sphere.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"

using base::math::CVector2D;
using base::math::CVector3D;
using effects_test::CEffectsTest;
using engine::render::CRenderEffectLightning;
using qvapi::particle::CParticleSet;

namespace {

using Self = CRenderEffectLightning;

// A set of 8 quads of size (0.5, 1, 0.25) showing one of 4 x 2 texture tiles.
std::string Source(const std::string& properties) {
    return "particles\nset 8 0 0\nlifetime 1.0\nsize 0.5 1.0 0.25\ntexscale 0.25 0.5\n"
           "material Plain - 1\nlink 0 0 0\n" +
           properties;
}

class LightningEffectTest : public CEffectsTest {
protected:
    void TearDown() override {
        if (m_pEffect != nullptr) {
            m_pEffect->ReleaseGfxItem();
            base::mem::Delete(m_pEffect);
        }
        CEffectsTest::TearDown();
    }
    CRenderEffectLightning& Load(const std::string& text) {
        if (m_pEffect != nullptr) {
            m_pEffect->ReleaseGfxItem();
            base::mem::Delete(m_pEffect);
        }
        const std::string name = "RoomA/bolt" + std::to_string(m_iFiles++) + ".bcptl";
        PutParticles(name, text);
        m_pEffect = base::mem::New<CRenderEffectLightning>(base::mem::E_ALLOC_GRX);
        m_pEffect->LoadResource(Descriptor(name));
        return *m_pEffect;
    }
    CParticleSet& Set() const { return *m_pEffect->GetParticleSystem()->GetSet(0); }

    CRenderEffectLightning* m_pEffect = nullptr;
    int m_iFiles = 0;
};

// Distance of p from the line through a and b.
float OffLine(const CVector3D& p, const CVector3D& a, const CVector3D& b) {
    const CVector3D d = (b - a).GetNormalized();
    const CVector3D ap = p - a;
    return (ap - d * (ap.x * d.x + ap.y * d.y + ap.z * d.z)).Length();
}

}  // namespace

TEST_F(LightningEffectTest, LoadFillsTheSetForGoodAndAppendsTheFourModifiers) {
    CRenderEffectLightning& bolt = Load(Source("property Amplitude 0.75\nproperty MinParticleLength 0.5\n"));
    EXPECT_EQ(bolt.GetCategory(), engine::render::E_RENDER_CATEGORY_EFFECT);
    EXPECT_EQ(bolt.GetKind(), engine::render::E_RENDER_KIND_EFFECT_LIGHTNING);
    EXPECT_EQ(bolt.GetInterface("CRenderEffectLightning"), static_cast<void*>(&bolt));
    ASSERT_NE(bolt.GetParticleSystem(), nullptr);
    EXPECT_EQ(bolt.GetGfxItem(), bolt.GetParticleSystem());
    EXPECT_EQ(bolt.GetParticleSystem()->m_bEmitting, 0);
    EXPECT_FLOAT_EQ(bolt.GetAmplitude(), 0.75f);
    EXPECT_FLOAT_EQ(bolt.GetMinParticleLength(), 0.5f);
    EXPECT_EQ(bolt.GetPoints().size(), 9u);

    CParticleSet& set = Set();
    EXPECT_EQ(set.GetLiveCount(), 8u);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(set.Lifetime().Get(i), std::numeric_limits<float>::max());
    // Translate, rotate, scale, texture translate, each on its attribute.
    const auto& modifiers = set.GetUpdateModifiers();
    auto it = modifiers.begin();
    ASSERT_NE(it, modifiers.end());
    auto* pTranslate = dynamic_cast<Self::CParticleAttributeLightningTranslateModifier*>(*it);
    ASSERT_NE(pTranslate, nullptr);
    EXPECT_EQ(pTranslate->GetTarget(), &set.Position());
    ASSERT_NE(++it, modifiers.end());
    auto* pRotate = dynamic_cast<Self::CParticleAttributeLightningRotateModifier*>(*it);
    ASSERT_NE(pRotate, nullptr);
    EXPECT_EQ(pRotate->GetTarget(), &set.Rotation());
    ASSERT_NE(++it, modifiers.end());
    auto* pScale = dynamic_cast<Self::CParticleAttributeLightningScaleModifier*>(*it);
    ASSERT_NE(pScale, nullptr);
    EXPECT_EQ(pScale->GetTarget(), &set.Size());
    ASSERT_NE(++it, modifiers.end());
    auto* pTexture = dynamic_cast<Self::CParticleAttributeLightningTexTranslateModifier*>(*it);
    ASSERT_NE(pTexture, nullptr);
    EXPECT_EQ(pTexture->GetTarget(), &set.TextureOffset());
    EXPECT_EQ(++it, modifiers.end());

    // Particles never die, however long the bolt runs.
    for (int i = 0; i < 200; ++i) bolt.Advance();
    EXPECT_EQ(set.GetLiveCount(), 8u);
    EXPECT_TRUE(bolt.GetParticleSystem()->IsAlive());
}

TEST_F(LightningEffectTest, SixSegmentsPlaceSixParticlesAndHideTheRest) {
    CRenderEffectLightning& bolt = Load(Source("property Amplitude 0.5\nproperty MinParticleLength 1.0\n"));
    const CVector3D start(1.0f, 0.0f, 0.0f), end(1.0f, 4.0f, 0.0f);
    ASSERT_TRUE(bolt.SetEndPoint(0, start));
    ASSERT_TRUE(bolt.SetEndPoint(1, end));
    // The scale keeps each particle's own x and z.
    CParticleSet& set = Set();
    for (uint32_t i = 0; i < 8; ++i) set.Size().Set(i, CVector3D(0.5f, 9.0f, 0.25f));
    base::math::SRand(7);
    bolt.Update(0.01f);
    ASSERT_EQ(bolt.GetSegmentCount(), 6);
    const auto& points = bolt.GetPoints();
    EXPECT_EQ(points[0], start);
    EXPECT_EQ(points[6], end);

    for (uint32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const CVector3D size = set.Size().Get(i);
        EXPECT_FLOAT_EQ(size.x, 0.5f);
        EXPECT_FLOAT_EQ(size.z, 0.25f);
        if (i >= 6) {
            EXPECT_EQ(size.y, 0.0f);
            continue;
        }
        const CVector3D& p = points[i];
        const CVector3D& q = points[i + 1];
        const CVector3D mid = set.Position().Get(i);
        EXPECT_NEAR(mid.x, (p.x + q.x) * 0.5f, 1e-5f);
        EXPECT_NEAR(mid.y, (p.y + q.y) * 0.5f, 1e-5f);
        EXPECT_NEAR(mid.z, (p.z + q.z) * 0.5f, 1e-5f);
        EXPECT_NEAR(size.y, (q - p).Length() * 0.5f * 1.05f, 1e-5f);
        const CVector3D want = CVector3D(1.57f, 0.0f, 0.0f) + base::math::DirectionToEulerAngles(q - p);
        EXPECT_NEAR(set.Rotation().Get(i).x, want.x, 1e-5f);
        EXPECT_NEAR(set.Rotation().Get(i).y, want.y, 1e-5f);
        // Tiles of 0.25 x 0.5: offsets 0.5 - 0.5 / s + a whole number below 1 / s.
        const CVector2D tile = set.TextureOffset().Get(i);
        const float kx = tile.x - (0.5f - 2.0f), ky = tile.y - (0.5f - 1.0f);
        EXPECT_FLOAT_EQ(kx, std::floor(kx));
        EXPECT_FLOAT_EQ(ky, std::floor(ky));
        EXPECT_TRUE(kx >= 0.0f && kx <= 4.0f) << kx;
        EXPECT_TRUE(ky >= 0.0f && ky <= 2.0f) << ky;
    }
    // The bounds follow the end points.
    engine::spatial::CSphere sphere;
    bolt.GetBoundingSphere(sphere);
    EXPECT_EQ(sphere.GetCenter(), CVector3D(1.0f, 2.0f, 0.0f));
    EXPECT_FLOAT_EQ(sphere.GetRadius(), 4.0f);
}

TEST_F(LightningEffectTest, DisplacementStaysInItsBandAndOneSeedGivesOneBolt) {
    CRenderEffectLightning& bolt = Load(Source("property Amplitude 0.5\nproperty MinParticleLength 1.0\n"));
    const CVector3D start(0.0f, 0.0f, 0.0f);
    bolt.SetEndPoint(0, start);
    // A length of 1.2 makes one segment (1.8): the straight line.
    bolt.SetEndPoint(1, CVector3D(1.2f, 0.0f, 0.0f));
    bolt.Update(0.05f);
    ASSERT_EQ(bolt.GetSegmentCount(), 1);
    EXPECT_EQ(bolt.GetPoints()[1], CVector3D(1.2f, 0.0f, 0.0f));

    // A length of 2 makes three segments; point 1 is off the line by at most
    // amplitude x half the length, the others by what their halves allow.
    const CVector3D end(2.0f, 0.0f, 0.0f);
    bolt.SetEndPoint(1, end);
    bool bMoved = false;
    for (uint32_t uSeed = 1; uSeed < 40; ++uSeed) {
        base::math::SRand(uSeed);
        bolt.Update(0.05f);
        ASSERT_EQ(bolt.GetSegmentCount(), 3);
        const auto& points = bolt.GetPoints();
        const float fFirst = OffLine(points[1], start, end);
        EXPECT_LE(fFirst, 0.5f * 1.0f + 1e-5f);
        EXPECT_LE(OffLine(points[2], points[1], end), 0.5f * (end - points[1]).Length() * 0.5f + 1e-5f);
        bMoved = bMoved || fFirst > 0.01f;
    }
    EXPECT_TRUE(bMoved);

    // The same seed draws the same bolt.
    base::math::SRand(1234);
    bolt.Update(0.05f);
    const std::vector<CVector3D> first = bolt.GetPoints();
    base::math::SRand(1234);
    bolt.Update(0.05f);
    EXPECT_EQ(bolt.GetPoints(), first);
}

TEST_F(LightningEffectTest, RebuildsOnTheFirstUpdateThenEveryTwoOfFifteenMilliseconds) {
    CRenderEffectLightning& bolt = Load(Source(""));
    bolt.SetEndPoint(1, CVector3D(0.0f, 1.0f, 0.0f));  // 1.5: one segment
    // The end moves before every update; only a rebuild takes it.
    const int want[] = {1, 1, 3, 3, 6};
    const float lengths[] = {2.0f, 2.0f, 4.0f, 4.0f, 5.0f};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        bolt.Update(0.015f);
        EXPECT_EQ(bolt.GetSegmentCount(), want[i]);
        bolt.SetEndPoint(1, CVector3D(0.0f, lengths[i], 0.0f));
    }
    // 0.02 - 0.015 = 0.005 after a rebuild, then below 0 again.
    EXPECT_NEAR(bolt.GetTimer(), 0.02f, 1e-6f);
}

TEST_F(LightningEffectTest, SegmentQuotientOutOfRangeIsClampedAndNotANumberGivesNone) {
    struct SCase {
        const char* szProperties;
        float fLength;
        int iSegments;
    };
    const SCase cases[] = {
        {"property MinParticleLength 0.0\n", 2.0f, 8},   // infinite: all 8
        {"property MinParticleLength 0.0\n", 0.0f, 0},   // 0 / 0
        {"property MinParticleLength -1.0\n", 2.0f, 0},  // negative
        {"property Amplitude -3.0\n", 2.0f, 0},          // negative
        {"property Amplitude 100.0\n", 2.0f, 8},         // beyond the points
        {"property MinParticleLength 0.25\n", 1.0f, 6},  // in range
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szProperties);
        CRenderEffectLightning& bolt = Load(Source(c.szProperties));
        bolt.SetEndPoint(1, CVector3D(c.fLength, 0.0f, 0.0f));
        bolt.Update(0.05f);
        EXPECT_EQ(bolt.GetSegmentCount(), c.iSegments);
        EXPECT_EQ(bolt.GetPoints()[static_cast<size_t>(c.iSegments)], CVector3D(c.fLength, 0.0f, 0.0f));
    }
    // An amplitude that is not a number.
    CRenderEffectLightning& bolt = Load(Source(""));
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(std::isnan(fNaN));
    bolt.SetEndPoint(1, CVector3D(fNaN, 0.0f, 0.0f));
    bolt.Update(0.05f);
    EXPECT_EQ(bolt.GetSegmentCount(), 0);
}

TEST_F(LightningEffectTest, ZeroTextureScaleKeepsTheTextureOffset) {
    CRenderEffectLightning& bolt = Load(
        "particles\nset 4 0 0\nlifetime 1.0\nsize 1.0 1.0 1.0\ntexscale 0.0 0.5\ntexoffset 0.125 0.25\n"
        "material Plain - 1\nlink 0 0 0\n");
    bolt.SetEndPoint(1, CVector3D(2.0f, 0.0f, 0.0f));
    bolt.Update(0.05f);
    ASSERT_GT(bolt.GetSegmentCount(), 0);
    // The array starts zeroed and stays so.
    EXPECT_EQ(Set().TextureOffset().Get(0), CVector2D(0.0f, 0.0f));
}

TEST_F(LightningEffectTest, EndPointsAnswerOnlyForZeroAndOne) {
    CRenderEffectLightning& bolt = Load(Source(""));
    CVector3D out(7.0f, 7.0f, 7.0f);
    EXPECT_FALSE(bolt.SetEndPoint(2, CVector3D(1.0f, 1.0f, 1.0f)));
    EXPECT_FALSE(bolt.SetEndPoint(-1, CVector3D(1.0f, 1.0f, 1.0f)));
    EXPECT_FALSE(bolt.GetEndPoint(2, out));
    EXPECT_EQ(out, CVector3D(7.0f, 7.0f, 7.0f));
    EXPECT_TRUE(bolt.GetEndPoint(0, out));
    EXPECT_EQ(out, CVector3D());
    EXPECT_TRUE(bolt.GetEndPoint(1, out));
    EXPECT_EQ(out, CVector3D());

    // An unchanged point answers true and leaves the bounds alone.
    EXPECT_TRUE(bolt.SetEndPoint(1, CVector3D()));
    bolt.Update(0.05f);
    engine::spatial::CSphere sphere;
    bolt.GetBoundingSphere(sphere);
    EXPECT_EQ(sphere.GetRadius(), 0.0f);
    EXPECT_TRUE(bolt.SetEndPoint(1, CVector3D(0.0f, 0.0f, 3.0f)));
    EXPECT_TRUE(bolt.GetEndPoint(1, out));
    EXPECT_EQ(out, CVector3D(0.0f, 0.0f, 3.0f));
    bolt.Update(0.05f);
    bolt.GetBoundingSphere(sphere);
    EXPECT_FLOAT_EQ(sphere.GetRadius(), 3.0f);
}

TEST_F(LightningEffectTest, WithoutASetOrASystemUpdateDoesNothing) {
    // A file without sets: a system but no points.
    CRenderEffectLightning& empty = Load("particles\nproperty Amplitude 0.25\n");
    ASSERT_NE(empty.GetParticleSystem(), nullptr);
    EXPECT_FLOAT_EQ(empty.GetAmplitude(), 0.25f);
    EXPECT_TRUE(empty.GetPoints().empty());
    empty.SetEndPoint(1, CVector3D(3.0f, 0.0f, 0.0f));
    empty.Update(0.05f);
    EXPECT_EQ(empty.GetTimer(), 0.0f);
    EXPECT_EQ(empty.GetSegmentCount(), 0);

    // A file that does not load: no gfx item.
    PutBytes("RoomA/brokenbolt.bcptl", {'Q', 'P', 'S', 'Y', 0, 0, 0, 0, 1, 2, 3});
    auto* pBroken = base::mem::New<CRenderEffectLightning>(base::mem::E_ALLOC_GRX);
    pBroken->LoadResource(Descriptor("RoomA/brokenbolt.bcptl"));
    EXPECT_EQ(pBroken->GetGfxItem(), nullptr);
    pBroken->Update(0.05f);
    pBroken->Advance();
    EXPECT_EQ(pBroken->GetSegmentCount(), 0);
    // Nothing loaded at all.
    pBroken->LoadResource(nullptr);
    EXPECT_EQ(pBroken->GetGfxItem(), nullptr);
    base::mem::Delete(pBroken);

    engine::render::IRenderItem* pItem = engine::render::CreateRenderEffectLightning();
    ASSERT_NE(pItem, nullptr);
    EXPECT_NE(pItem->GetInterface("CRenderEffectLightning"), nullptr);
    pItem->Update(0.05f);
    base::mem::Delete(pItem);
}
