// The effect component: named effects, linking, the "FX Control" lists, the
// component switches, the damage flash, the selection outline, messages and
// the game manager's release of an entity's effects.
#include <gtest/gtest.h>

#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/scene/items/ISceneItem.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/WorldStartup.h"
#include "tests/game/world/fx/FxTestSupport.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;
using engine::items::effect::IEffect;

namespace {

// The path also identifies the pool: creating it, finding it and taking effects from it all use
// this same string.
constexpr const char* kZap = "system/fx/generic/zap.bclgt";

// Two actions whose "FX Control" blocks enable different effect lists.
constexpr const char* kGuardClass = R"(
class Guard
anim calm 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "FX Control"
range 0 29
prop Enabled s A,B
anim alert 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "FX Control"
range 0 29
prop Enabled s B,C
)";

// The fixture joins an effect component to a guard entity with a model updater and an animation
// component. Tests act through the component and check the effects themselves, the pool's used
// slots and the pool manager's live list.
class FXComponentTest : public ::testing::Test {
protected:
    // The effect file and its pool come first, then the world, the class and the entity.
    // Components are initialized once all three siblings are attached, and the actions are filled
    // in last, from the class set earlier.
    FXComponentTest() {
        m_world.Put(kZap);
        m_pPools = CFXPoolManager::GetInstance();
        m_pPools->CreateLightningPool(kZap, 4, false);
        m_pGame = CGameManager::GetInstance();
        StartWorld();
        m_pClass = test_support::LoadClassSource(kGuardClass);
        EXPECT_NE(m_pClass, nullptr);
        m_pEntity = m_pGame->CreateEntity("Guard", true);
        // A failed EXPECT does not leave the constructor, so a class that did not load has to be
        // skipped here instead of being dereferenced.
        if (m_pClass != nullptr) m_pEntity->SetCharClass(m_pClass, m_pClass->GetName());
        m_pFx = base::mem::New<CFXComponent>(base::mem::E_ALLOC_LOGIC);
        m_pFx->Setup(CRntString("FX"), 0, 0.0f);
        m_pEntity->AddComponent(m_pFx);
        m_pUpdater = fx_test::AddSibling<CModelUpdaterComponent>(m_pEntity, "MODELUPDATER");
        m_pAnim = fx_test::AddSibling<CAnimationComponent>(m_pEntity, "ANIMATION");
        m_pEntity->InitializeComponents();
        m_pAnim->PopulateActions("DEFAULT");
    }
    // The class is deleted last because the entity still refers to it until the world is stopped
    // and the game manager is gone.
    ~FXComponentTest() override {
        StopWorld();
        CGameManager::DestroyInstance();
        base::mem::Delete(m_pClass);
    }
    // The life of 10 s keeps the effect from ending by itself during a test. A null effect is
    // still registered under the name and returned, so callers that depend on it assert first.
    IEffect* Named(const char* pName) {
        IEffect* pEffect = m_pFx->CreateEffect(kZap, E_FX_KIND_LIGHTNING);
        if (pEffect != nullptr) pEffect->SetLife(10.0f);
        m_pFx->SetNamedEffect(pName, pEffect);
        return pEffect;
    }
    // Each used pool slot has its bit set. Tests look at bit 0, the slot of the first effect
    // taken.
    uint32_t UsedMask() const { return m_pPools->FindPool(kZap)->GetUsedMask(); }

    fx_test::CFxWorld m_world;
    CFXPoolManager* m_pPools = nullptr;
    CGameManager* m_pGame = nullptr;
    CCharClass* m_pClass = nullptr;
    CEntity* m_pEntity = nullptr;
    // The fixture keeps this pointer for direct calls but does not delete the component, which is
    // attached to the entity.
    CFXComponent* m_pFx = nullptr;
    CModelUpdaterComponent* m_pUpdater = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
};

TEST_F(FXComponentTest, ReusedNameStopsTheOldEffectFirst) {
    IEffect* pOld = Named("Glow");
    ASSERT_NE(pOld, nullptr);
    EXPECT_EQ(UsedMask() & 1u, 1u);
    IEffect* pNew = Named("Glow");
    EXPECT_EQ(m_pFx->FindEffect("Glow"), pNew);
    EXPECT_EQ(m_pFx->GetEffects().GetCount(), 1u);
    // The old one went straight back to its pool (hidden, free), not to play out.
    EXPECT_FALSE(pOld->IsVisible());
    // An empty live list shows that the old effect was released at once; an effect left to play
    // out would be counted there.
    EXPECT_EQ(m_pPools->GetLiveEffects().GetCount(), 0);
    EXPECT_EQ(m_pFx->FindEffect("glow"), nullptr);  // names keep their letter case

    // An empty name lets the effect play out instead of keeping it.
    IEffect* pLoose = m_pFx->CreateEffect(kZap, E_FX_KIND_LIGHTNING);
    m_pFx->SetNamedEffect("", pLoose);
    EXPECT_EQ(m_pPools->GetLiveEffects().GetCount(), 1);
    // Unknown kinds give nothing.
    EXPECT_EQ(m_pFx->CreateEffect(kZap, 6), nullptr);
}

TEST_F(FXComponentTest, FxControlListsShowAndHideOnlyWhatChanged) {
    IEffect* pA = Named("A");
    IEffect* pB = Named("B");
    IEffect* pC = Named("C");
    // All three start hidden, so any that is visible later was shown by the control list and not
    // left over from its creation.
    for (IEffect* p : {pA, pB, pC}) p->SetVisible(false);
    // "calm" enables A and B. The later change to "alert", with B and C, has to hide A and show C,
    // while B is in both lists and is not touched.
    m_pAnim->SetAction(CRntString("calm"), true, true, true);
    m_pFx->UpdateFXControl();
    EXPECT_TRUE(pA->IsVisible());
    EXPECT_TRUE(pB->IsVisible());
    EXPECT_FALSE(pC->IsVisible());

    // Hiding B by hand makes the difference visible: code that applied the whole new list would
    // show it again.
    pB->SetVisible(false);  // B is in both lists: the change leaves it as it is
    m_pAnim->SetAction(CRntString("alert"), true, true, true);
    m_pFx->UpdateFXControl();
    EXPECT_FALSE(pA->IsVisible());
    EXPECT_FALSE(pB->IsVisible());
    EXPECT_TRUE(pC->IsVisible());

    // The same block again changes nothing.
    pC->SetVisible(false);
    // With the action unchanged there is no difference between lists to apply, so C stays hidden
    // although its block enables it.
    m_pFx->UpdateFXControl();
    EXPECT_FALSE(pC->IsVisible());
}

TEST_F(FXComponentTest, DisablingAndEnablingRestoresEachEffectsVisibility) {
    IEffect* pShown = Named("Shown");
    IEffect* pHidden = Named("Hidden");
    pHidden->SetVisible(false);
    // Disabling hides both effects but remembers what each one was. Enabling must bring back the
    // shown one without revealing the one that was hidden before.
    m_pFx->SetEnabled(false);
    EXPECT_FALSE(pShown->IsVisible());
    EXPECT_FALSE(pHidden->IsVisible());
    m_pFx->SetEnabled(true);
    EXPECT_TRUE(pShown->IsVisible());
    EXPECT_FALSE(pHidden->IsVisible());

    // Hiding the component switches rendering off and back the same way.
    pHidden->SetRenderable(false);
    m_pFx->SetVisible(false);
    EXPECT_FALSE(pShown->IsRenderable());
    m_pFx->SetVisible(true);
    EXPECT_TRUE(pShown->IsRenderable());
    EXPECT_FALSE(pHidden->IsRenderable());
}

TEST_F(FXComponentTest, DamageFlashIsIgnoredWhileTheDissolveShows) {
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("actors/characters/guard/guard.bcmdl"), CRntString()));
    // This message sets up the dissolve, which exists from then on but stays hidden until a model
    // fade starts.
    SComponentMessage init(CRntString("FX"), CRntString("InitDisolveFX"), E_MESSAGE_SET);
    EXPECT_EQ(m_pFx->OnMessage(init), E_MESSAGE_HANDLED);
    ASSERT_NE(m_pFx->GetDissolve(), nullptr);
    EXPECT_FALSE(m_pFx->GetDissolve()->IsVisible());

    m_pFx->ShowOverlayModel(0.5f);
    EXPECT_FLOAT_EQ(m_pFx->GetDamageFlashTime(), 0.5f);
    // The flash time counts down and stops at zero: 0.5 - 0.3 leaves 0.2, and the next 0.3 gives 0
    // instead of -0.1.
    m_pFx->UpdateDamageOverlay(0.3f);
    EXPECT_NEAR(m_pFx->GetDamageFlashTime(), 0.2f, 1e-6f);
    m_pFx->UpdateDamageOverlay(0.3f);
    EXPECT_FLOAT_EQ(m_pFx->GetDamageFlashTime(), 0.0f);

    m_pFx->StartModelFade(2.0f);
    EXPECT_TRUE(m_pFx->GetDissolve()->IsVisible());
    // While the dissolve is visible the request is dropped, so the time stays at the 0 reached
    // above.
    m_pFx->ShowOverlayModel(0.5f);
    EXPECT_FLOAT_EQ(m_pFx->GetDamageFlashTime(), 0.0f);
    // Stopping hides the dissolve and puts its alpha back to 1, leaving nothing of the interrupted
    // fade for the next one.
    m_pFx->StopModelFade();
    EXPECT_FALSE(m_pFx->GetDissolve()->IsVisible());
    EXPECT_FLOAT_EQ(m_pFx->GetDissolve()->GetAlpha(), 1.0f);
}

TEST_F(FXComponentTest, SelectionLevelFollowsThePlayersDistance) {
    CEntity* pPlayer = m_pGame->CreateEntity("Hero", true);
    fx_test::AddSibling<CInputComponent>(pPlayer, "INPUT");
    // After this call the game manager reports the new entity as its player, which the distance
    // check needs.
    m_pGame->FileLooseEntities();
    ASSERT_EQ(m_pGame->GetPlayer(), pPlayer);
    m_pFx->SetSelectedFXEnabled(true);
    struct SCase {
        float fDistance;
        int32_t iLevel;
    };
    // The cases run in sequence on one component. The level is 0 up close, 1 at 300 and -1 further
    // out; 249 checks the way back in, and 350 after 400 checks that the outline stays off.
    const SCase cases[] = {{100.0f, 0}, {300.0f, 1}, {249.0f, 0}, {400.0f, -1}, {350.0f, -1}};
    for (const SCase& c : cases) {
        pPlayer->StorePosition(CVector3D(c.fDistance, 0, 0));
        m_pFx->Update(0.1f);
        EXPECT_EQ(m_pFx->GetSelectionLevel(), c.iLevel) << c.fDistance;
    }
    // The lock gives level 0 at once, although the player still stands at 350, where the unlocked
    // level was -1. Disabling afterwards overrides the lock.
    m_pFx->SetSelectedFXLocked(true);
    EXPECT_EQ(m_pFx->GetSelectionLevel(), 0);
    m_pFx->Update(0.1f);  // locked: distance no longer counts
    EXPECT_EQ(m_pFx->GetSelectionLevel(), 0);
    m_pFx->SetSelectedFXEnabled(false);
    EXPECT_EQ(m_pFx->GetSelectionLevel(), -1);
}

TEST_F(FXComponentTest, MessagesCreateLinkAndIgnoreUnknownNames) {
    SComponentMessage create(CRntString("FX"), CRntString("FXCreateAndLink"), E_MESSAGE_SET);
    // The parameters are read back in the order written: the name first, then the path, two more
    // strings, the kind, one more integer and the position.
    create.m_Parameters.WriteFormat("ssssii", "Spark", kZap, "", "", int32_t(E_FX_KIND_LIGHTNING), int32_t(0));
    create.m_Parameters.WriteFormat("fff", 1.0f, 2.0f, 3.0f);
    // Writing leaves the stream at its end, so it is rewound for the handler to read from the
    // first field.
    create.m_Parameters.Seek(0, 0);
    EXPECT_EQ(m_pFx->OnMessage(create), E_MESSAGE_HANDLED);
    IEffect* pSpark = m_pFx->FindEffect("Spark");
    ASSERT_NE(pSpark, nullptr);
    EXPECT_TRUE(pSpark->IsVisible());  // visible by default
    CVector3D v;
    pSpark->GetSceneNode()->GetPosition(v);
    EXPECT_FLOAT_EQ(v.y, 2.0f);

    SComponentMessage link(CRntString("FX"), CRntString("FXLink"), E_MESSAGE_SET);
    link.m_Parameters.WriteFormat("sssii", "Nobody", "", "", int32_t(0), int32_t(0));
    link.m_Parameters.WriteFormat("fff", 9.0f, 9.0f, 9.0f);
    link.m_Parameters.Seek(0, 0);
    // An unknown effect name still counts as handled. The position tells the cases apart: Spark
    // keeps y = 2 instead of moving to 9, and no new effect is registered.
    EXPECT_EQ(m_pFx->OnMessage(link), E_MESSAGE_HANDLED);
    pSpark->GetSceneNode()->GetPosition(v);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
    EXPECT_EQ(m_pFx->GetEffects().GetCount(), 1u);

    // A query of a set-only message goes to the base handler.
    SComponentMessage query(CRntString("FX"), CRntString("FXHitType"), E_MESSAGE_QUERY);
    EXPECT_EQ(m_pFx->OnMessage(query), E_MESSAGE_NOT_HANDLED);
    // Linking to a missing entity does nothing and says so.
    EXPECT_FALSE(
        m_pFx->AttachEffect("Nobody", 0, pSpark, CFXComponent::E_LINK_FOLLOW_ENTITY, CVector3D(), CVector3D(), ""));
    EXPECT_FALSE(m_pFx->AttachEffect("", 0, pSpark, 7, CVector3D(), CVector3D(), ""));
}

TEST_F(FXComponentTest, AnimationCallbacksDriveTheNamedEffects) {
    CProps create;
    create.AddString(CRntString("Name"), "Trail");
    create.AddInt(CRntString("Type"), E_FX_KIND_LIGHTNING);
    create.AddString(CRntString("Path"), kZap);
    // Callback 54 creates the effect from Name, Type and Path, registers it and remembers it as
    // the last created, which callback 120 falls back on.
    m_pFx->OnCallback(54, create);
    IEffect* pTrail = m_pFx->FindEffect("Trail");
    ASSERT_NE(pTrail, nullptr);
    EXPECT_EQ(m_pFx->GetLastCreated(), pTrail);
    pTrail->SetLife(10.0f);

    // 120 with an empty name places the last created effect.
    CProps place;
    place.AddString(CRntString("Name"), "");
    place.AddInt(CRntString("LinkType"), 0);
    place.AddFloat(CRntString("Position Offset X"), 42.0f);
    m_pFx->OnCallback(120, place);
    CVector3D v;
    pTrail->GetSceneNode()->GetPosition(v);
    EXPECT_FLOAT_EQ(v.x, 42.0f);

    CProps hide;
    hide.AddString(CRntString("Name"), "Trail");
    hide.AddBool(CRntString("Enable"), false);
    // Callback 128 takes the effect's name and an Enable flag; here false hides the effect without
    // unregistering it.
    m_pFx->OnCallback(128, hide);
    EXPECT_FALSE(pTrail->IsVisible());
    m_pFx->OnCallback(9999, hide);  // unknown ids are ignored

    // 132 lets it play out (live list); 116 would have released it at once.
    CProps name;
    name.AddString(CRntString("Name"), "Trail");
    // Callback 132 removes the name at once while the effect itself moves to the live list. The
    // 116 that follows finds no such name, so the count stays at 1.
    m_pFx->OnCallback(132, name);
    EXPECT_EQ(m_pFx->FindEffect("Trail"), nullptr);
    EXPECT_EQ(m_pPools->GetLiveEffects().GetCount(), 1);
    m_pFx->OnCallback(116, name);  // no longer registered: nothing
    EXPECT_EQ(m_pPools->GetLiveEffects().GetCount(), 1);
}

TEST_F(FXComponentTest, DestroyedEntityReleasesItsEffectsFirst) {
    IEffect* pGlow = Named("Glow");
    ASSERT_NE(pGlow, nullptr);
    m_pEntity->UpdateComponentCache();
    // DestroyEntity releases the effects straight away but leaves the entity pending. That is why
    // m_pFx can still be read in the checks below, before DestroyPendingEntities removes it.
    m_pGame->DestroyEntity(m_pEntity);
    EXPECT_EQ(m_pFx->GetEffects().GetCount(), 0u);
    EXPECT_EQ(UsedMask() & 1u, 0u);
    m_pGame->DestroyPendingEntities();
}

}  // namespace
