// Light handles and light sets: creation through the engine, binding to a
// light set, forwarding to the scene light, and the lights a set makes,
// finds and releases.
#include <gtest/gtest.h>

#include "engine/items/ItemRegistry.h"
#include "engine/items/lights/AmbientLight.h"
#include "engine/items/lights/DirectionalLight.h"
#include "engine/items/lights/LightSet.h"
#include "engine/items/lights/OmniLight.h"
#include "engine/items/lights/SpotLight.h"
#include "engine/render/lights/IRenderLight.h"
#include "engine/scene/lights/SceneLightAmbient.h"
#include "engine/scene/lights/SceneLightDirectional.h"
#include "engine/scene/lights/SceneLightOmni.h"
#include "engine/scene/lights/SceneLightSpot.h"
#include "engine/scene/manager/SceneManager.h"
#include "tests/engine/items/lights/LightFilesFixture.h"

using base::math::CVector3D;
using engine::items::light::CAmbientLight;
using engine::items::light::CDirectionalLight;
using engine::items::light::CLightSet;
using engine::items::light::COmniLight;
using engine::items::light::CSpotLight;
using engine::items::light::ILight;
using engine::items::light::ILightBase;
using engine::spatial::CColor;
using tools::render::SLightSource;

namespace {

// Checks light items made through the engine: alone, bound to a record of a light set file, or
// made in bulk by a set. Record fills the stored side with a fixed position, range and colour, so
// a test can tell bound values from those of an unbound light. Tests write such records with
// PutBytes, create items by path, and read the results back through the item, its scene light and
// its render light. Destruction takes two steps: DestroyItem takes an item out of use, and
// ClearItems deletes it later.
SLightSource Record(const char* szName, int32_t iKind, float fFactor) {
    SLightSource light;
    light.name = szName;
    light.iKind = iKind;
    light.fFactor = fFactor;
    light.fDistanceEnd = 25.0f;
    light.afPosition[0] = 6.0f;
    light.afPosition[1] = 1.0f;
    light.aafColours[0][0] = 0.5f;  // colour 0 is read as stored
    return light;
}

class LightHandleTest : public lighttest::CLightFilesTest {};

// Compares pointers, so it finds this very scene item and not merely one like it. The slot must
// exist.
bool InSlot(CEngine& engine, int iSlot, engine::scene::sceneItems::ISceneItem* pItem) {
    const auto& items = engine.GetSceneSlot(iSlot)->GetItems();
    for (uint32_t i = 0; i < items.GetCount(); ++i) {
        if (items[i] == pItem) return true;
    }
    return false;
}

}  // namespace

// One light of each kind goes through the same checks, seen through ILightBase. The spot light
// takes slot 3 and the others slot 0, so a creator that ignored its slot argument would be
// noticed.
TEST_F(LightHandleTest, EachKindIsCreatedActiveRegisteredAndInItsSlot) {
    CDirectionalLight* pDirectional = nullptr;
    CSpotLight* pSpot = nullptr;
    COmniLight* pOmni = nullptr;
    CAmbientLight* pAmbient = nullptr;
    // A braced list is evaluated left to right, which fixes the order of creation that the id
    // check at the end relies on.
    const uint32_t auIds[] = {
        m_pEngine->CreateDirectionalLight("Sun", nullptr, 0, pDirectional),
        m_pEngine->CreateSpotLight("Lamp", nullptr, 3, pSpot),
        m_pEngine->CreateOmniLight("Bulb", nullptr, 0, pOmni),
        m_pEngine->CreateAmbientLight("Fill", nullptr, 0, pAmbient),
    };
    struct SCase {
        ILightBase* pLight;
        int iKind;
        const char* szSceneClass;
        int iSlot;
    };
    // Has to follow the creation calls, because the table copies the pointers they fill in.
    const SCase cases[] = {
        {pDirectional, 4, "CSceneLightDirectional", 0},
        {pSpot, 5, "CSceneLightSpot", 3},
        {pOmni, 6, "CSceneLightOmni", 0},
        {pAmbient, 3, "CSceneLightAmbient", 0},
    };
    for (size_t i = 0; i < 4; ++i) {
        const SCase& c = cases[i];
        SCOPED_TRACE(c.szSceneClass);
        ASSERT_NE(c.pLight, nullptr);
        EXPECT_NE(auIds[i], 0u);
        EXPECT_EQ(m_pEngine->FindItem(auIds[i]), c.pLight);
        EXPECT_EQ(c.pLight->GetId(), auIds[i]);
        EXPECT_EQ(c.pLight->GetKind(), c.iKind);
        EXPECT_EQ(c.pLight->GetFlags(), 1u);
        EXPECT_EQ(c.pLight->GetSubItem(), nullptr);
        EXPECT_TRUE(c.pLight->IsRenderable());
        EXPECT_EQ(c.pLight->GetSceneSlot(), c.iSlot);
        ASSERT_NE(c.pLight->GetSceneLight(), nullptr);
        EXPECT_EQ(c.pLight->GetSceneItem(), c.pLight->GetSceneNode());
        EXPECT_EQ(c.pLight->GetSceneItem()->GetInterface(c.szSceneClass), c.pLight->GetSceneLight());
        EXPECT_TRUE(c.pLight->GetSceneLight()->GetRenderLight()->IsVisible()) << "Init activates the light";
        EXPECT_TRUE(InSlot(*m_pEngine, c.iSlot, c.pLight->GetSceneItem()));
    }
    // Ids are taken in turn.
    EXPECT_EQ(auIds[1], auIds[0] + 1);
    EXPECT_EQ(pSpot->GetSceneLightSpot(), pSpot->GetSceneLight());
}

// With a null path there is no record to bind to, so the getters are read first for their unbound
// values and then again after each setter.
TEST_F(LightHandleTest, LightWithoutSetKeepsTheUnboundValuesAndForwardsEveryParameter) {
    COmniLight* pLight = nullptr;
    m_pEngine->CreateOmniLight("Bulb", nullptr, 0, pLight);
    ASSERT_NE(pLight, nullptr);
    const CColor c2 = pLight->GetColor2();
    EXPECT_EQ(c2.r + c2.g + c2.b + c2.a, 0.0f);
    EXPECT_EQ(pLight->GetFactor(), 1.0f);

    // Bit numbers wrap at 32: 33 becomes bit 1, and 1 << 1 gives the mask 2. Removing bit 1
    // therefore brings the mask back to 0.
    pLight->AddLightMaskBit(33);
    EXPECT_EQ(pLight->GetLightMask(), 2u);
    EXPECT_TRUE(pLight->HasLightMaskBit(1));
    pLight->RemoveLightMaskBit(1);
    EXPECT_EQ(pLight->GetLightMask(), 0u);
    pLight->SetLightMask(0xF0u);
    EXPECT_EQ(pLight->GetSceneLight()->GetLightMask(), 0xF0u);
    pLight->SetLightFlag(true);
    EXPECT_TRUE(pLight->GetLightFlag());
    pLight->SetFactor(2.5f);
    EXPECT_EQ(pLight->GetFactor(), 2.5f);
    pLight->SetColor0(CColor(0.1f, 0.2f, 0.3f, 0.4f));
    // Components are clamped to the range 0 to 1: red 3 reads back as 1 and blue -1 as 0.
    pLight->SetColor1(CColor(3.0f, 0.5f, -1.0f, 1.0f));
    pLight->SetColor3(CColor(0.9f, 0.9f, 0.9f, 0.9f));
    EXPECT_EQ(pLight->GetColor0().g, 0.2f);
    EXPECT_EQ(pLight->GetColor1().r, 1.0f);
    EXPECT_EQ(pLight->GetColor1().b, 0.0f);
    EXPECT_EQ(pLight->GetColor3().a, 0.9f);
    // Setting a time does not start an animation here; the speed in the render light stays 0.
    pLight->SetAnimationTime(7.0f);
    EXPECT_EQ(pLight->GetSceneLight()->GetRenderLight()->GetAnimationSpeed(), 0.0f);

    // The transform forwards reach the scene light, and the render light follows.
    pLight->SetPosition(CVector3D(2.0f, 3.0f, 4.0f));
    CVector3D position;
    pLight->GetSceneLight()->GetRenderLight()->GetPosition(position);
    EXPECT_EQ(position.z, 4.0f);
}

// Three lights share one file and differ in the name they look up. Factor and colour tell whether
// a record was found, since an unbound light has factor 1.
TEST_F(LightHandleTest, LightOfASetBindsToTheRecordOfItsName) {
    PutBytes("lights/RoomA.bclgt",
             lighttest::WriteLights({Record("Key", 2, 4.0f), Record("Fill", 3, 2.0f), Record("Sky", 4, 0.5f)}));
    CSpotLight* pSpot = nullptr;
    CAmbientLight* pAmbient = nullptr;
    COmniLight* pMissing = nullptr;
    // The record is stored as "Key"; the lookup ignores case, so "key" gets its factor 4.
    m_pEngine->CreateSpotLight("key", "lights/RoomA.bclgt", 0, pSpot);
    m_pEngine->CreateAmbientLight("Sky", "lights/RoomA.bclgt", 0, pAmbient);
    m_pEngine->CreateOmniLight("Nobody", "lights/RoomA.bclgt", 0, pMissing);
    ASSERT_NE(pSpot, nullptr);
    ASSERT_NE(pSpot->GetResource(), nullptr);
    EXPECT_EQ(pSpot->GetFactor(), 4.0f);
    EXPECT_EQ(pSpot->GetColor0().r, 0.5f);
    // A spot light stands where its record puts it.
    CVector3D world;
    pSpot->GetSceneLight()->GetPosition(world);
    EXPECT_EQ(world.x, 6.0f);
    EXPECT_EQ(pAmbient->GetFactor(), 0.5f);
    // A name the set does not hold leaves an empty light of the kind.
    ASSERT_NE(pMissing, nullptr);
    EXPECT_EQ(pMissing->GetFactor(), 1.0f);
    // A path that names no file leaves the light without a resource.
    COmniLight* pNoFile = nullptr;
    // A missing file is not a failed creation: the id is still non-zero and the light usable, with
    // its unbound factor of 1.
    ASSERT_NE(m_pEngine->CreateOmniLight("Key", "lights/Missing.bclgt", 0, pNoFile), 0u);
    EXPECT_EQ(pNoFile->GetResource(), nullptr);
    EXPECT_EQ(pNoFile->GetFactor(), 1.0f);
}

// DestroyItem takes the light out of the registry and its slot at once but does not free it yet,
// which is why pLight may still be read for the slot check. After ClearItems the pointer is dead.
TEST_F(LightHandleTest, DestroyedLightLeavesItsSlotAndIsDeletedAtTheNextClear) {
    CDirectionalLight* pLight = nullptr;
    const uint32_t uId = m_pEngine->CreateDirectionalLight("Sun", nullptr, 0, pLight);
    ASSERT_TRUE(m_pEngine->DestroyItem(pLight));
    EXPECT_EQ(m_pEngine->FindItem(uId), nullptr);
    EXPECT_FALSE(InSlot(*m_pEngine, 0, pLight->GetSceneItem()));
    m_pEngine->ClearItems(0);
    EXPECT_EQ(m_pEngine->GetItemRegistry()->GetPendingDeletionCount(), 0u);
}

// Follows a set from its file through lookup and animation time to its release, including the loss
// of one light in between.
TEST_F(LightHandleTest, LightSetMakesALightPerKnownRecordAndFindsTheLastOfAName) {
    // Seven records give five lights: kinds 1 to 4 are known, while "Odd" with kind 5 and "None"
    // with kind 0 are skipped. "Bulb" and "bulb" count as the same name but still make two lights.
    PutBytes("lights/Set.bclgt",
             lighttest::WriteLights({Record("Sun", 1, 1.0f), Record("Lamp", 2, 2.0f), Record("Bulb", 3, 3.0f),
                                     Record("Sky", 4, 4.0f), Record("Odd", 5, 5.0f), Record("None", 0, 6.0f),
                                     Record("bulb", 2, 7.0f)}));
    CLightSet* pSet = nullptr;
    const uint32_t uSetId = m_pEngine->CreateLightSet("lights/Set.bclgt", pSet);
    ASSERT_NE(pSet, nullptr);
    EXPECT_EQ(m_pEngine->FindItem(uSetId), pSet);
    EXPECT_EQ(pSet->GetKind(), 0);
    EXPECT_EQ(pSet->GetFlags(), 0u);
    EXPECT_EQ(pSet->GetLightCount(), 5);
    EXPECT_EQ(pSet->GetLight("Odd"), nullptr);
    EXPECT_EQ(pSet->GetLight("None"), nullptr);

    // The "Bulb" row draws on two records: item kind 5 comes from the last one, stored as kind 2,
    // but factor 3 comes from the first, not the 7 stored beside that kind.
    struct SCase {
        const char* szName;
        int iKind;
        float fFactor;
    };
    // The second "bulb" is entered last; like every light it binds to the first record of its name.
    for (const SCase& c :
         {SCase{"SUN", 4, 1.0f}, SCase{"Lamp", 5, 2.0f}, SCase{"Sky", 3, 4.0f}, SCase{"Bulb", 5, 3.0f}}) {
        SCOPED_TRACE(c.szName);
        ILight* pLight = pSet->GetLight(c.szName);
        ASSERT_NE(pLight, nullptr);
        EXPECT_EQ(pLight->GetKind(), c.iKind);
        EXPECT_EQ(pLight->GetFactor(), c.fFactor);
        // The lights of a set are registered with the engine under ids of their own, apart from
        // the id of the set.
        EXPECT_NE(m_pEngine->FindItem(pLight->GetId()), nullptr);
    }

    pSet->SetAnimationTime(3.0f);
    EXPECT_EQ(pSet->GetLight("Lamp")->GetAnimationTime(), 0.0f) << "a light without curves keeps time 0";
    EXPECT_EQ(static_cast<ILightBase*>(pSet->GetLight("Lamp"))->GetSceneLight()->GetRenderLight()->GetAnimationSpeed(),
              0.0f);

    // A light destroyed elsewhere is forgotten; the set's release destroys the rest.
    ILight* pLamp = pSet->GetLight("Lamp");
    // The id is saved now because the light is gone by the time it is looked up again.
    const uint32_t uSunId = pSet->GetLight("Sun")->GetId();
    m_pEngine->DestroyItem(pLamp);
    EXPECT_EQ(pSet->GetLight("Lamp"), nullptr);
    m_pEngine->ClearItems(0);
    // "Lamp" has been deleted by now, so this call would touch freed memory if the set still held
    // its pointer.
    pSet->SetAnimationTime(1.0f);
    // Destroying the set passes on to its remaining lights, and one ClearItems then leaves nothing
    // pending.
    ASSERT_TRUE(m_pEngine->DestroyItem(pSet));
    m_pEngine->ClearItems(0);
    EXPECT_EQ(m_pEngine->FindItem(uSunId), nullptr);
    EXPECT_EQ(m_pEngine->GetItemRegistry()->GetPendingDeletionCount(), 0u);
}

// A damaged file, a missing file and a null path end alike: the set exists and has an id but holds
// no lights, and setting its time is harmless.
TEST_F(LightHandleTest, LightSetOfNoLightSetMakesNothing) {
    PutBytes("lights/Broken.bclgt", {'Q', 'L', 'T', 'G', 0, 0, 0, 0, 9, 9});
    // The cast gives the null the same type as the strings; with a bare nullptr the element type
    // of the list could not be deduced.
    for (const char* szPath : {"lights/Broken.bclgt", "lights/Missing.bclgt", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(szPath != nullptr ? szPath : "null");
        CLightSet* pSet = nullptr;
        ASSERT_NE(m_pEngine->CreateLightSet(szPath, pSet), 0u);
        EXPECT_EQ(pSet->GetLightCount(), 0);
        pSet->SetAnimationTime(1.0f);
    }
}
