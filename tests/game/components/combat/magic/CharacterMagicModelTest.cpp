// The characters' magic on a hero with models, a chain and effects: the
// vampire player's forms, chain tint and mist; the second hunter's overlays
// and chain colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "engine/items/effects/CurveModelsEffect.h"
#include "engine/items/effects/CustomMaterialEffect.h"
#include "engine/items/effects/IEffect.h"
#include "engine/render/effects/RenderEffectCurveModels.h"
#include "engine/render/effects/RenderEffectCustomMaterial.h"
#include "engine/scene/effects/SceneEffectCurveModels.h"
#include "engine/scene/effects/SceneEffectCustomMaterial.h"
#include "game/components/combat/chain/ChainComponent.h"
#include "game/components/combat/magic/DorwinMagicComponent.h"
#include "game/components/combat/magic/IlvaroMagicComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/model/IlvaroModelUpdater.h"
#include "game/core/entity/Entity.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "graphics/models/Model.h"
#include "tests/engine/render/effects/EffectsFixture.h"
#include "tests/game/components/combat/chain/ChainTestWorld.h"

using base::global::CRntString;
using base::global::CStrId;

namespace {

// Drives the magic components of two characters on a hero that has real models, a chain and
// effects, and reads the result off the hero's other components. Make builds the hero inside
// m_World, binds its components to each other, and hands back the magic, fully charged. The tests
// then toggle powers and check the model form in use, the tint on the chain's links, the mist
// effect, or how many models an overlay covers. SetUp must have started the world before Make
// runs, and files that SetParams loads have to be put in place before it is called.
class CharacterMagicModelTest : public effects_test::CEffectsTest {
protected:
    void SetUp() override {
        // The base fixture goes first because the world is started on its m_root.
        CEffectsTest::SetUp();
        m_World.Start(m_root.string());
        CFXPoolManager::GetInstance();
    }
    // Undoes SetUp backwards: the world stops while the effects pool still exists, and the base
    // fixture goes last.
    void TearDown() override {
        m_World.Stop();
        CFXPoolManager::DestroyInstance();
        CEffectsTest::TearDown();
    }

    // The hero with the chain, the model updater and the magic classes, an inventory and effects;
    // both powers owned, energy 100 of 100.
    template <class T>
    T* Make(const char* szMagic, const char* szChain, const char* szUpdater) {
        // The second name of each pair is the key that m_World.Get looks up below.
        m_World.MakeHero(szChain, {{"CInventoryComponent", "INVENTORY"}, {"CFXComponent", "FX"}, {szMagic, "MAGIC"}},
                         szUpdater);
        base::file::CRntFile record = chain_test::CChainWorld::Record("RoomA/link.bcmdl", {"Grip", "Tip"}, nullptr);
        m_World.SetParams(record);
        // Binding waits until the whole set of components is on the hero and the chain has its
        // parameters, so that siblings can find one another.
        for (CComponent* pComponent : m_World.m_pHero->GetComponents()) pComponent->BindSiblings();
        T* pMagic = T::From(m_World.Get("MAGIC"));
        EXPECT_NE(pMagic, nullptr);
        m_pInventory = static_cast<CInventoryComponent*>(m_World.Get("INVENTORY"));
        // Asking the magic for its item names lets the same helper serve both characters; 1 is the
        // light power's item, 2 the dark one's.
        m_pInventory->SetItemAmount(pMagic->GetPowerItemName(1), 1.0f, false);
        m_pInventory->SetItemAmount(pMagic->GetPowerItemName(2), 1.0f, false);
        pMagic->SetMaxEnergy(100.0f);
        pMagic->SetEnergy(100.0f, false);
        // Comes last, so that it starts from bound siblings, owned powers and full energy.
        pMagic->Initialize();
        return pMagic;
    }
    // "Constant0Color" of the chain's link model.
    std::vector<float> ChainColour() const {
        qvapi::geom::CModel* pLinks =
            m_World.m_pChain->GetChainModel()->GetCurveModels()->GetRenderEffect()->GetModel();
        // No expected colour here is negative, so a channel that was not written shows up as -1 in
        // the failure.
        float afColour[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        // The null test comes first and short-circuits, so a chain without a link model fails the
        // check and is not dereferenced.
        EXPECT_TRUE(pLinks != nullptr && pLinks->GetConstantColor(0, CStrId("Constant0Color"), afColour));
        return {afColour[0], afColour[1], afColour[2], afColour[3]};
    }
    // The size check guards the indexing of four channels; being an ASSERT, it leaves this helper
    // but not the calling test. szWhen names the step in the failure text.
    static void ExpectColour(const std::vector<float>& actual, const std::vector<float>& expected, const char* szWhen) {
        ASSERT_EQ(actual.size(), 4u);
        for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << szWhen << " channel " << i;
    }

    chain_test::CChainWorld m_World;
    // Null until Make sets it.
    CInventoryComponent* m_pInventory = nullptr;
};

// ---- Vampire player

TEST_F(CharacterMagicModelTest, VampireLightTakesTheMistFormAndTintsTheChainHalfSeen) {
    CIlvaroMagicComponent* pMagic =
        Make<CIlvaroMagicComponent>("CIlvaroMagicComponent", "CIlvaroChainComponent", "CIlvaroModelUpdater");
    // The cast holds because Make was given "CIlvaroModelUpdater" as its updater.
    auto* pForms = static_cast<CIlvaroModelUpdater*>(m_World.m_pUpdater);
    // The main model gets index 0 and the two alternatives 1 and 2. The light power switches to
    // index 2, so both alternatives must be loaded before the first toggle. The three come from
    // one file, so only index and pointer tell them apart.
    ASSERT_TRUE(pForms->LoadMainModel(CRntString("RoomA/hero.bcmdl")));
    ASSERT_TRUE(pForms->LoadAlternativeModel(CRntString("RoomA/hero.bcmdl")));
    ASSERT_TRUE(pForms->LoadAlternativeModel(CRntString("RoomA/hero.bcmdl")));
    ASSERT_EQ(pForms->GetModels().GetCount(), 3);

    pMagic->ToggleLightPower();
    EXPECT_EQ(pForms->GetCurrentModelIndex(), CIlvaroModelUpdater::kMistForm);
    EXPECT_EQ(pForms->GetModel(), pForms->GetModelAt(2));
    ExpectColour(ChainColour(), {0.4f, 0.075f, 0.075f, 0.5f}, "light");

    // Toggling dark while light is on switches straight over: the red stays at 0.4 and only the
    // fourth channel drops from 0.5 to 0.
    pMagic->ToggleDarkPower();
    EXPECT_EQ(pForms->GetCurrentModelIndex(), CIlvaroModelUpdater::kWolfForm);
    ExpectColour(ChainColour(), {0.4f, 0.075f, 0.075f, 0.0f}, "dark");
    pMagic->ToggleDarkPower();
    EXPECT_EQ(pForms->GetCurrentModelIndex(), 0);
    ExpectColour(ChainColour(), {0.4f, 0.075f, 0.075f, 0.0f}, "none");

    // The magnetic rails darken the red; the energy's refresh shows the tint again.
    m_pInventory->SetItemAmount(CRntString("ITEM_MAGNETIC_RAILS"), 1.0f, false);
    pMagic->RefreshMaxEnergy();
    // Red falls from 0.4 to 0.075, level with green and blue. The fourth channel is back at 0.5
    // although no power is on, so turning on light next leaves the colour as it is.
    ExpectColour(ChainColour(), {0.075f, 0.075f, 0.075f, 0.5f}, "rails");
    pMagic->ToggleLightPower();
    ExpectColour(ChainColour(), {0.075f, 0.075f, 0.075f, 0.5f}, "rails, light");
}

TEST_F(CharacterMagicModelTest, VampireMistIsMadeHiddenAndShowsWithTheLight) {
    // Written before SetParams, after which the "mist" effect is looked up.
    PutParticles("actors/characters/ilvaro/fx/mist_ragdoll.bcptl", effects_test::kSteadySource);
    CIlvaroMagicComponent* pMagic =
        Make<CIlvaroMagicComponent>("CIlvaroMagicComponent", "CIlvaroChainComponent", "CIlvaroModelUpdater");
    auto* pFx = static_cast<CFXComponent*>(m_World.Get("FX"));
    base::file::CRntFile params;
    params.WriteFormat("f", 100.0f);
    // Writing leaves the position at the end; SetParams reads from the current position, so the
    // file is rewound.
    params.Seek(0, 0);
    pMagic->SetParams(params);
    engine::items::effect::IEffect* pMist = pFx->FindEffect("mist");
    ASSERT_NE(pMist, nullptr);
    EXPECT_FALSE(pMist->IsVisible());
    // Taking parameters leaves the main model in use; the form changes with the power.
    EXPECT_EQ(static_cast<CIlvaroModelUpdater*>(m_World.m_pUpdater)->GetCurrentModelIndex(), 0);

    pMagic->ToggleLightPower();
    EXPECT_TRUE(pMist->IsVisible());
    EXPECT_TRUE(pMist->IsEmitting());
    pMagic->ToggleLightPower();
    // Switching off is checked by emission, not by visibility.
    EXPECT_FALSE(pMist->IsEmitting());
}

// ---- Second hunter

TEST_F(CharacterMagicModelTest, SecondHunterOverlaysCoverTheModelWhileTheirPowerIsOn) {
    // Both overlay models come from one source, as the test counts covered models and does not
    // compare looks.
    PutModel("actors/characters/dorwin/models/magic_light.bcmdl", effects_test::kLinkModelSource);
    PutModel("actors/characters/dorwin/models/magic_dark.bcmdl", effects_test::kLinkModelSource);
    CDorwinMagicComponent* pMagic =
        Make<CDorwinMagicComponent>("CDorwinMagicComponent", "CPlayerChainComponent", "CModelUpdaterComponent");
    base::file::CRntFile params;
    params.WriteFormat("f", 100.0f);
    params.Seek(0, 0);
    pMagic->SetParams(params);
    ASSERT_NE(pMagic->GetLightOverlay(), nullptr);
    ASSERT_NE(pMagic->GetDarkOverlay(), nullptr);
    // Number of models the overlay's material lies on: 0 while its power is off, 1 while it is on.
    auto covered = [](engine::items::effect::CCustomMaterialEffect* pOverlay) {
        return pOverlay->GetCustomMaterialEffect()->GetRenderEffect()->GetCustomMaterial().GetModelCount();
    };
    EXPECT_EQ(covered(pMagic->GetLightOverlay()), 0u);

    pMagic->ToggleLightPower();
    EXPECT_EQ(covered(pMagic->GetLightOverlay()), 1u);
    EXPECT_EQ(covered(pMagic->GetDarkOverlay()), 0u);
    ExpectColour(ChainColour(), {0.15f, 0.30f, 0.45f, 0.0f}, "light");

    // Light to dark: one overlay for the other.
    pMagic->ToggleDarkPower();
    EXPECT_EQ(covered(pMagic->GetLightOverlay()), 0u);
    EXPECT_EQ(covered(pMagic->GetDarkOverlay()), 1u);
    // The light tint with its red and blue swapped: 0.15, 0.30, 0.45 becomes 0.45, 0.30, 0.15.
    ExpectColour(ChainColour(), {0.45f, 0.30f, 0.15f, 0.0f}, "dark");

    pMagic->ToggleDarkPower();
    EXPECT_EQ(covered(pMagic->GetDarkOverlay()), 0u);
    ExpectColour(ChainColour(), {0.3f, 0.3f, 0.3f, 0.0f}, "none");

    // Cancelling uncovers the model at once.
    pMagic->ToggleLightPower();
    pMagic->CancelPowers();
    EXPECT_EQ(pMagic->GetActivePower(), E_MAGIC_POWER_NONE);
    EXPECT_EQ(covered(pMagic->GetLightOverlay()), 0u);

    // New parameters make the overlays anew.
    params.Seek(0, 0);
    // The overlays are replaced here, which is why they are fetched through the getters for each
    // check and no pointer is kept across this call.
    pMagic->SetParams(params);
    pMagic->ToggleLightPower();
    EXPECT_EQ(covered(pMagic->GetLightOverlay()), 1u);
}

}  // namespace
