// Light render items: light groups, codes, colours, bounds, loading from
// light sets, animation playback and the factories.
#include <gtest/gtest.h>

#include <memory>

#include "base/mem/Memory.h"
#include "engine/render/lights/RenderLightDirectional.h"
#include "engine/render/lights/RenderLightFactory.h"
#include "engine/render/lights/RenderLightOmni.h"
#include "engine/render/lights/RenderLightSpot.h"
#include "engine/spatial/Sphere.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/lights/Light.h"
#include "tests/graphics/lights/LightFixture.h"

using base::global::CStrId;
using base::math::CVector3D;
using engine::render::CRenderLight;
using engine::render::CRenderLightDirectional;
using engine::render::CRenderLightOmni;
using engine::render::CRenderLightSpot;
using engine::render::IRenderItem;
using engine::spatial::CColor;
using engine::spatial::CSphere;
using lighttest::CHeldRes;
using lighttest::Curve;
using tools::render::SLightSource;

namespace {

// Released graphics lights are deleted (dropping their references) while the
// light sets declared before this still live.
struct SFlushAtEnd {
    // Declare it before the lights of a test: locals are destroyed in reverse order, so the lights
    // release their graphics lights first and the flush then finds them.
    ~SFlushAtEnd() { qvapi::item::CGfxItemManager::GetInstance()->Flush(); }
};

// Asks through the item interface, so it reads the same bounds for any kind of light; the centre
// is dropped.
float Radius(IRenderItem& item) {
    CSphere sphere;
    item.GetBoundingSphere(sphere);
    return sphere.GetRadius();
}

// Fills the fields that the load tests read back and leaves the rest at their defaults, curves
// included.
SLightSource Record(const char* szName, int32_t iKind, float fRed) {
    SLightSource light;
    light.name = szName;
    light.iKind = iKind;
    light.fDistanceStart = 2.0f;
    // Comes back as the maximum radius and, for an omni light, as the radius of the bounding
    // sphere.
    light.fDistanceEnd = 30.0f;
    // Comes back as the item's intensity, and differs from the 1 of a light without a record.
    light.fFactor = 3.0f;
    light.afPosition[0] = 5.0f;
    // Colour 0 of the graphics light is the item's second colour, not its first.
    light.aafColours[0][0] = fRed;
    return light;
}

}  // namespace

TEST(RenderLightTest, LightGroupMaskGivesItsBitsInOrder) {
    SFlushAtEnd flush;
    CRenderLight light(CStrId("Key"));
    EXPECT_EQ(light.GetLightGroupCount(), 0);
    // An index with no group behind it gives -1, which is no valid group number.
    EXPECT_EQ(light.GetLightGroupAt(0), -1);

    // Bits 1 and 3 are set, so the groups come out as 1 and 3, lowest first.
    light.SetLightGroupMask(0b1010);
    EXPECT_EQ(light.GetLightGroupCount(), 2);
    EXPECT_EQ(light.GetLightGroupAt(0), 1);
    EXPECT_EQ(light.GetLightGroupAt(1), 3);
    EXPECT_EQ(light.GetLightGroupAt(2), -1);
    EXPECT_EQ(light.GetLightGroupAt(~0u), -1);
    EXPECT_TRUE(light.IsLightGroupEnabled(3));
    EXPECT_FALSE(light.IsLightGroupEnabled(2));

    // Indices are taken modulo 32: a negative one stays in range.
    light.EnableLightGroup(-1);
    light.EnableLightGroup(32);
    light.DisableLightGroup(33);
    // Traced from 0b1010: -1 sets bit 31, 32 sets bit 0 and 33 clears bit 1, which leaves bits 0,
    // 3 and 31, or 0x80000009.
    EXPECT_EQ(light.GetLightGroupMask(), 0x80000009u);
    // 35 modulo 32 is 3, so the query wraps like the setters.
    EXPECT_TRUE(light.IsLightGroupEnabled(35));
    EXPECT_EQ(light.GetLightGroupCount(), 3);
    EXPECT_EQ(light.GetLightGroupAt(0), 0);
    EXPECT_EQ(light.GetLightGroupAt(1), 3);
    EXPECT_EQ(light.GetLightGroupAt(2), 31);

    // The full mask is the upper limit: 32 groups, the last at index 31.
    light.SetLightGroupMask(0xFFFFFFFFu);
    EXPECT_EQ(light.GetLightGroupCount(), 32);
    EXPECT_EQ(light.GetLightGroupAt(31), 31);
}

TEST(RenderLightTest, EachLightAnswersItsCodesNamesAndEmptyGraphicsLight) {
    SFlushAtEnd flush;
    const CStrId name("Lamp");
    CRenderLight base(name);
    CRenderLightOmni omni(name);
    CRenderLightDirectional directional(name);
    CRenderLightSpot spot(name);
    struct SCase {
        CRenderLight* pLight;
        const char* szClass;
        int iKind;
        // The graphics light numbers its kinds separately from the item: an omni light is 512 as
        // an item and 3 here.
        int32_t iGfxKind;
        // Taken from the variable's own type, because the address as void* can differ from that of
        // its CRenderLight part.
        void* pSelf;
    };
    for (const SCase& c : {SCase{&base, "CRenderLight", 1, 0, &base}, SCase{&omni, "CRenderLightOmni", 512, 3, &omni},
                           SCase{&directional, "CRenderLightDirectional", 128, 1, &directional},
                           SCase{&spot, "CRenderLightSpot", 256, 2, &spot}}) {
        SCOPED_TRACE(c.szClass);
        CRenderLight& light = *c.pLight;
        EXPECT_EQ(light.GetCategory(), 16);
        EXPECT_EQ(light.GetKind(), c.iKind);
        EXPECT_EQ(light.GetInterface(c.szClass), c.pSelf);
        EXPECT_NE(light.GetInterface("CRenderLight"), nullptr);
        // A light never loaded still has an empty graphics light of its kind.
        qvapi::light::CLight* pGfx = light.GetGfxLight();
        ASSERT_NE(pGfx, nullptr);
        EXPECT_EQ(light.GetGfxItem(), pGfx);
        // The graphics light is known to the item manager without any load having run.
        EXPECT_TRUE(qvapi::item::CGfxItemManager::GetInstance()->IsRegistered(pGfx));
        EXPECT_EQ(pGfx->GetName(), name);
        EXPECT_EQ(pGfx->GetKind(), c.iGfxKind);
        EXPECT_EQ(light.GetIntensity(), 1.0f);
        EXPECT_TRUE(light.IsEnabled());
        EXPECT_FALSE(light.GetCastsShadows());
        // The intensity is already 1, so it is the first colour, with no red, green or blue yet,
        // that keeps a new light unlit.
        EXPECT_FALSE(light.IsLit());
        EXPECT_EQ(Radius(light), CRenderLight::kUnculledRadius);
    }
    EXPECT_EQ(omni.GetInterface("CRenderLightSpot"), nullptr);
    EXPECT_EQ(static_cast<CRenderLightSpot*>(spot.GetInterface("CRenderLightSpot")), &spot);
}

TEST(RenderLightTest, ColoursAreStoredAsGivenAndReadClamped) {
    SFlushAtEnd flush;
    CRenderLightOmni light(CStrId("Key"));
    // Each of the four colours lives in its own colour of the graphics light.
    light.SetColor(2.0f, 0.0f, -1.0f, 1.0f);
    light.SetSecondColor(CColor(0.1f, 0.2f, 0.3f, 0.4f));
    light.SetThirdColor(0.5f, 0.5f, 0.5f, 3.0f);
    light.SetFourthColor(CColor(-0.5f, 0.25f, 0.75f, 1.0f));
    // The first two colours are swapped in the graphics light: the first is stored as colour 1 and
    // the second as colour 0, while the third and fourth are 2 and 3. The raw values keep what was
    // passed in, even outside 0 to 1.
    const qvapi::light::CLight& gfx = *light.GetGfxLight();
    EXPECT_EQ(gfx.GetColour(1)[0], 2.0f);
    EXPECT_EQ(gfx.GetColour(1)[2], -1.0f);
    EXPECT_EQ(gfx.GetColour(0)[2], 0.3f);
    EXPECT_EQ(gfx.GetColour(2)[3], 3.0f);
    EXPECT_EQ(gfx.GetColour(3)[0], -0.5f);

    CColor c;
    // The getters clamp what the setters stored: red 2 reads as 1, blue -1 as 0 and the third
    // colour's alpha of 3 as 1.
    light.GetColor(c);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.b, 0.0f);
    light.GetSecondColor(c);
    EXPECT_EQ(c.g, 0.2f);
    light.GetThirdColor(c);
    EXPECT_EQ(c.a, 1.0f);
    light.GetFourthColor(c);
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_EQ(c.b, 0.75f);
}

TEST(RenderLightTest, LitNeedsIntensityAndAColouredFirstColour) {
    SFlushAtEnd flush;
    struct SCase {
        float fIntensity;
        CColor colour;
        bool bLit;
    };
    // Both conditions must hold. White at intensity -1 is unlit, and so is black at intensity 1,
    // whatever its alpha. (0, 0, 0.5) with an alpha of 0 is lit, and negative colours count as
    // black.
    const SCase cases[] = {
        {1.0f, CColor(0, 0, 0, 1), false},   {0.0f, CColor(1, 0, 0, 1), false}, {-1.0f, CColor(1, 1, 1, 1), false},
        {1.0f, CColor(0, 0, 0.5f, 0), true}, {0.5f, CColor(0, 2, 0, 0), true},  {1.0f, CColor(-1, -1, -1, 1), false},
    };
    CRenderLightOmni light(CStrId("Key"));
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fIntensity << " " << c.colour.r << c.colour.g << c.colour.b);
        light.SetIntensity(c.fIntensity);
        light.SetColor(c.colour);
        // The intensity is not clamped: -1 reads back as -1, and IsLit deals with the sign.
        EXPECT_EQ(light.GetIntensity(), c.fIntensity);
        EXPECT_EQ(light.IsLit(), c.bLit);
    }
    // Another colour does not light it.
    light.SetIntensity(1.0f);
    light.SetColor(0, 0, 0, 1);
    light.SetThirdColor(1, 1, 1, 1);
    EXPECT_FALSE(light.IsLit());
}

TEST(RenderLightTest, BoundsFollowPositionAndMaximumRadius) {
    SFlushAtEnd flush;
    CRenderLightOmni omni(CStrId("Key"));
    // Maximum radii of 1 and 1.5 leave the light unculled at 10000000, while 20 becomes the radius
    // of the sphere. A small value must not shrink the bounds, or the light would be culled while
    // it still matters.
    omni.SetRadiusMaxAttenuation(1.0f);
    EXPECT_EQ(Radius(omni), 10000000.0f);
    omni.SetRadiusMaxAttenuation(1.5f);
    EXPECT_EQ(Radius(omni), 10000000.0f);
    omni.SetRadiusMaxAttenuation(20.0f);
    EXPECT_EQ(Radius(omni), 20.0f);
    // Moving the light shifts the centre and must leave the radius of 20 as it is.
    omni.SetPosition(CVector3D(1.0f, 2.0f, 3.0f));
    CSphere sphere;
    omni.GetBoundingSphere(sphere);
    EXPECT_EQ(sphere.GetCenter().z, 3.0f);
    EXPECT_EQ(sphere.GetRadius(), 20.0f);
    CVector3D position;
    omni.GetPosition(position);
    EXPECT_EQ(position.y, 2.0f);

    CRenderLightSpot spot(CStrId("Key"));
    spot.SetRadiusMaxAttenuation(40.0f);
    EXPECT_EQ(Radius(spot), 40.0f);

    // Directional lights are never culled, whatever their radius.
    CRenderLightDirectional directional(CStrId("Key"));
    // Writes the distance straight to the graphics light, past the item. The position change that
    // follows would bring the 50 into the bounds if this kind followed its radius.
    directional.GetGfxLight()->SetRawDistanceEnd(50.0f);
    directional.SetPosition(CVector3D(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(Radius(directional), 10000000.0f);
}

TEST(RenderLightTest, RadiiAnglesAndDirectionsReadOrderedAndNormalised) {
    SFlushAtEnd flush;
    CRenderLightSpot spot(CStrId("Key"));
    // Set the wrong way round: the getters return the smaller value as the minimum and the larger
    // as the maximum, so a value can come back from the other getter.
    spot.SetRadiusMinAttenuation(10.0f);
    spot.SetRadiusMaxAttenuation(5.0f);
    EXPECT_EQ(spot.GetRadiusMinAttenuation(), 5.0f);
    EXPECT_EQ(spot.GetRadiusMaxAttenuation(), 10.0f);
    // The two angles follow the same rule as the radii.
    spot.SetMinAttenuationAngle(40.0f);
    spot.SetMaxAttenuationAngle(30.0f);
    EXPECT_EQ(spot.GetMinAttenuationAngle(), 30.0f);
    EXPECT_EQ(spot.GetMaxAttenuationAngle(), 40.0f);
    spot.SetDirection(CVector3D(0.0f, 0.0f, -4.0f));
    CVector3D d;
    spot.GetDirection(d);
    // (0, 0, -4) has length 4, so it reads back as (0, 0, -1).
    EXPECT_EQ(d.z, -1.0f);

    CRenderLightOmni omni(CStrId("Key"));
    omni.SetRadiusMinAttenuation(10.0f);
    omni.SetRadiusMaxAttenuation(5.0f);
    EXPECT_EQ(omni.GetRadiusMinAttenuation(), 5.0f);
    EXPECT_EQ(omni.GetRadiusMaxAttenuation(), 10.0f);

    CRenderLightDirectional directional(CStrId("Key"));
    directional.SetDirection(CVector3D(3.0f, 4.0f, 0.0f));
    directional.GetDirection(d);
    // (3, 4, 0) has length 5, which gives 0.6 and 0.8. These are not exact in a float, hence the
    // tolerant comparison.
    EXPECT_FLOAT_EQ(d.x, 0.6f);
    EXPECT_FLOAT_EQ(d.y, 0.8f);
    // A zero vector has no length to divide by; it must read back as zero, since a NaN would fail
    // the equality.
    directional.SetDirection(CVector3D());
    directional.GetDirection(d);
    EXPECT_EQ(d.SquaredLength(), 0.0f);
}

TEST(RenderLightTest, LoadTakesTheRecordOfItsNameOrTheFirst) {
    CHeldRes set(lighttest::WriteLights({Record("Key", 2, 0.25f), Record("Fill", 3, 0.5f), Record("Rim", 3, 0.75f)}));
    ASSERT_TRUE(set->Load());
    SFlushAtEnd flush;
    struct SCase {
        const char* szName;
        bool bBound;
        float fRed;
    };
    // An empty name takes the first record, although that one is of kind 2 and the light is an
    // omni. "fill" and "RIM" find their records whatever the case of the letters. "Back" matches
    // none, so the light gets a fresh unbound graphics light with no red and an intensity of 1.
    for (const SCase& c :
         {SCase{"", true, 0.25f}, SCase{"fill", true, 0.5f}, SCase{"RIM", true, 0.75f}, SCase{"Back", false, 0.0f}}) {
        SCOPED_TRACE(c.szName);
        CRenderLightOmni light{CStrId(c.szName)};
        light.SetLightGroupMask(4);
        qvapi::light::CLight* pOld = light.GetGfxLight();
        light.LoadResource(set.Get());
        ASSERT_NE(light.GetGfxLight(), nullptr);
        // The old light is released but not deleted before the flush, so the new one cannot reuse
        // its address.
        EXPECT_NE(light.GetGfxLight(), pOld);
        EXPECT_FALSE(qvapi::item::CGfxItemManager::GetInstance()->IsRegistered(pOld)) << "old light handed over";
        EXPECT_EQ(light.GetGfxLight()->IsBound(), c.bBound);
        EXPECT_EQ(light.GetGfxLight()->GetName(), CStrId(c.szName));
        EXPECT_EQ(light.GetGfxLight()->GetColour(0)[0], c.fRed);
        EXPECT_EQ(light.GetIntensity(), c.bBound ? 3.0f : 1.0f);
        // Bounds follow the record; a light without one keeps an unculled sphere.
        EXPECT_EQ(Radius(light), c.bBound ? 30.0f : 10000000.0f);
        // The group mask, set before the load, outlives the change of graphics light.
        EXPECT_EQ(light.GetLightGroupMask(), 4u);
        // No curves: the animation does not run by itself.
        EXPECT_EQ(light.GetAnimationSpeed(), 0.0f);
    }
}

TEST(RenderLightTest, LoadOfNothingKeepsTheLightAndOfNoLightSetDropsIt) {
    // Load is not called on this set, unlike in the test above, and so it has no data to give.
    CHeldRes unloaded(lighttest::WriteLights({Record("Key", 3, 1.0f)}));
    SFlushAtEnd flush;
    CRenderLightOmni light(CStrId("Key"));
    qvapi::light::CLight* pGfx = light.GetGfxLight();
    light.LoadResource(nullptr);
    // A null resource changes nothing, not even the graphics light's address.
    EXPECT_EQ(light.GetGfxLight(), pGfx);

    // A light set that yields no data: the light is left without a graphics light,
    // and every operation still answers.
    light.LoadResource(unloaded.Get());
    EXPECT_EQ(light.GetGfxItem(), nullptr);
    EXPECT_FALSE(qvapi::item::CGfxItemManager::GetInstance()->IsRegistered(pGfx));
    light.SetColor(1, 1, 1, 1);
    // Starts white, so the 0 below shows that the getter writes black when there is no graphics
    // light to read.
    CColor c(1, 1, 1, 1);
    light.GetColor(c);
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_FALSE(light.IsLit());
    EXPECT_EQ(light.GetIntensity(), 0.0f);
    light.SetRadiusMaxAttenuation(20.0f);
    EXPECT_EQ(light.GetRadiusMaxAttenuation(), 0.0f);
    // The position still reads back without a graphics light, while colour, intensity and radius
    // answer 0.
    light.SetPosition(CVector3D(1.0f, 0.0f, 0.0f));
    CVector3D p;
    light.GetPosition(p);
    EXPECT_EQ(p.x, 1.0f);
    light.SetAnimationSpeed(1.0f);
    light.Update(1.0f);
    // With no graphics light to animate, the time stays at 0 in spite of the speed of 1.
    EXPECT_EQ(light.GetAnimationTime(), 0.0f);
    // A release with nothing left to release must be harmless.
    light.ReleaseGfxItem();
}

TEST(RenderLightTest, AnimationAdvancesBySpeedAndWrapsOrClamps) {
    // A loop mode of 1 wraps at the record's length and 0 stops there: from 99.5 a step of 1
    // reaches 100.5, which becomes 0.5 or 100.
    struct SCase {
        int32_t iLoopMode;
        float fStart;
        float fSpeed;
        float fExpect;
    };
    const SCase cases[] = {
        {1, 99.5f, 1.0f, 0.5f},    // wraps past the length
        {0, 99.5f, 1.0f, 100.0f},  // clamps to it
        {1, 10.0f, 2.5f, 12.5f},   // steps by the speed, not by dt
        {1, 10.0f, 0.0f, 10.0f},   // a speed of 0 holds the time
        {1, 10.0f, -1.0f, 10.0f},  // and so does a negative one
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.iLoopMode << " from " << c.fStart << " by " << c.fSpeed);
        SLightSource source = Record("Key", 3, 1.0f);
        source.iLoopMode = c.iLoopMode;
        source.fLength = 100.0f;
        // The maximum radius runs from 10 at 0 to 110 at 100.
        source.distanceEndCurve = Curve({{0.0f, 10.0f}, {100.0f, 110.0f}});
        CHeldRes set(lighttest::WriteLights({source}));
        ASSERT_TRUE(set->Load());
        SFlushAtEnd flush;
        CRenderLightOmni light(CStrId("Key"));
        light.LoadResource(set.Get());
        EXPECT_EQ(light.GetAnimationSpeed(), 1.0f) << "a record with a track plays";
        // The start time is set after the load, since the load replaces the graphics light that
        // holds the track.
        light.SetAnimationTime(c.fStart);
        EXPECT_EQ(light.GetAnimationTime(), c.fStart);
        light.SetAnimationSpeed(c.fSpeed);
        // 0.25 differs from the speeds in the table, so a step scaled by it would show: 10 + 2.5 x
        // 0.25 is 10.625, not the 12.5 expected.
        light.Update(0.25f);
        EXPECT_FLOAT_EQ(light.GetAnimationTime(), c.fExpect);
        EXPECT_FLOAT_EQ(light.GetGfxLight()->GetTime(), c.fExpect);
        // The track was evaluated at the new time and the bounds follow it.
        const float fRadius = light.GetRadiusMaxAttenuation();
        // The radius is checked against the range of the two keys, not an exact value; the sphere,
        // however, must match it exactly.
        EXPECT_GE(fRadius, 10.0f);
        EXPECT_LE(fRadius, 110.0f);
        EXPECT_EQ(Radius(light), fRadius);
        light.ReleaseGfxItem();
    }
}

TEST(RenderLightTest, FactoriesMakeEachKindBehindItsItemView) {
    SFlushAtEnd flush;
    // The factories share one signature, so a plain function pointer can carry each of them
    // through the same checks.
    struct SCase {
        IRenderItem* (*pfnCreate)(const CStrId&);
        int iKind;
    };
    for (const SCase& c :
         {SCase{engine::render::CreateRenderLightDirectional, 128}, SCase{engine::render::CreateRenderLightSpot, 256},
          SCase{engine::render::CreateRenderLightOmni, 512}}) {
        IRenderItem* pItem = c.pfnCreate(CStrId("Made"));
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->GetCategory(), 16);
        EXPECT_EQ(pItem->GetKind(), c.iKind);
        // The factory returns the item interface, and the lookup by name gives the light's own
        // methods, such as GetName.
        auto* pLight = static_cast<CRenderLight*>(pItem->GetInterface("CRenderLight"));
        ASSERT_NE(pLight, nullptr);
        EXPECT_STREQ(pLight->GetName().CStr(), "Made");
        // The factory passes ownership to the caller, so each light is deleted before the next is
        // made.
        base::mem::Delete(pItem);
    }
}
