// The slime, spirit and earthquake script components: the slime's thrower by
// name, the spirit's plain script component and the quake's damage test.
#include <lua.hpp>

#include "game/components/camera/input/InputComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/objects/hazards/MorvanePastEarthquake.h"
#include "game/components/objects/weapons/SlimeMovement.h"
#include "game/components/script/hazards/MorvanePastEarthquakeScriptComponent.h"
#include "game/components/script/hazards/SlimeScriptComponent.h"
#include "game/components/script/hazards/SpiritScriptComponent.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/script/ScriptMethodTestSupport.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The tests share one small script that only declares the table BlobNs, so the answers to the
// calls below come from the components and not from Lua code. It must be stored before
// MakeScripted is called, which names it as blob.lua although it is put as blob.lc.
class HazardScriptTest : public ScriptMethodTest {
protected:
    void SetUp() override {
        ScriptMethodTest::SetUp();
        PutScript("scripts/blob.lc", "BlobNs = {}\n");
    }
};

TEST_F(HazardScriptTest, ASlimeNamesItsThrowerAndNothingOnceHeIsGone) {
    CEntity* pSlime = nullptr;
    CSlimeScriptComponent* pScript =
        MakeScripted<CSlimeScriptComponent>("Slime01", "scripts/blob.lua", "BlobNs", &pSlime);
    ASSERT_NE(pScript, nullptr);
    // CallMethod returns the number of results, so 0 means that Lua gets no value at all, not an
    // empty name.
    EXPECT_EQ(Call(pSlime, "GetOwnerName", ""), 0);  // no slime movement yet
    CSlimeMovement* pMovement = Add<CSlimeMovement>(pSlime, "MOVEMENT");
    // The movement was added after the script component was made, so the siblings have to be bound
    // again before the script can reach it.
    pScript->BindSiblings();
    ASSERT_EQ(pScript->GetSlimeMovement(), pMovement);
    CEntity* pThrower = m_pGame->CreateEntity("Spitter01", true);
    pMovement->SetOwner(pThrower);
    ASSERT_EQ(Call(pSlime, "GetOwnerName", ""), 1);
    EXPECT_EQ(m_results[0], "s:Spitter01");
    // A name probe knows the method.
    EXPECT_EQ(pSlime->CallMethod("GetOwnerName", nullptr, L), 1);
    // The thrower goes in two steps, the request and then the pass over pending entities. The
    // movement stays on the slime, so the empty answer below comes from the lost owner alone.
    m_pGame->DestroyEntity(pThrower);
    m_pGame->DestroyPendingEntities();
    EXPECT_EQ(Call(pSlime, "GetOwnerName", ""), 0);
    EXPECT_TRUE(m_results.empty());
}

TEST_F(HazardScriptTest, ASpiritAnswersLikeThePlainScriptComponent) {
    CEntity* pSpirit = nullptr;
    CEntity* pPlain = nullptr;
    ASSERT_NE(MakeScripted<CSpiritScriptComponent>("Spirit01", "scripts/blob.lua", "BlobNs", &pSpirit), nullptr);
    ASSERT_NE(MakeScripted<CScriptComponent>("Plain01", "scripts/blob.lua", "BlobNs", &pPlain), nullptr);
    // The list mixes general names, names that the slime and quake components answer, and an
    // unknown one. Comparing with a plain component instead of fixed numbers keeps the test valid
    // when the base class gains methods.
    for (const char* szName : {"GetName", "IsEnabled", "GetOwnerName", "TryToDamage", "NoSuchMethod"}) {
        SCOPED_TRACE(szName);
        EXPECT_EQ(pSpirit->CallMethod(szName, nullptr, L), pPlain->CallMethod(szName, nullptr, L));
    }
    EXPECT_STREQ(CSpiritScriptComponent::GetStaticType()->GetName(), "CSpiritScriptComponent");
}

TEST_F(HazardScriptTest, TryToDamageRunsTheQuakesTestOnce) {
    CEntity* pHero = m_pGame->CreateEntity("Hero", true);
    Add<CInputComponent>(pHero, "INPUT");
    CTestLife* pLife = Add<CTestLife>(pHero, "LIFE");
    pLife->ForceLife(100.0f, 100.0f);
    pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    CEntity* pQuake = nullptr;
    auto* pScript =
        MakeScripted<CMorvanePastEarthquakeScriptComponent>("Quake01", "scripts/blob.lua", "BlobNs", &pQuake);
    ASSERT_NE(pScript, nullptr);
    EXPECT_EQ(Call(pQuake, "TryToDamage", ""), 0);  // nothing without the component
    CMorvanePastEarthquake* pEarthquake = Add<CMorvanePastEarthquake>(pQuake, "MORVANE_PAST_EARTHQUAKE");
    pEarthquake->m_DamageInfo.m_fDamage = 10.0f;
    pScript->BindSiblings();
    ASSERT_EQ(pScript->GetEarthquake(), pEarthquake);
    // The call returns 0 with and without the quake component, so the return value can't show a
    // hit. The recorded hits do: two calls leave one entry.
    EXPECT_EQ(Call(pQuake, "TryToDamage", ""), 0);
    EXPECT_EQ(Call(pQuake, "TryToDamage", ""), 0);
    EXPECT_EQ(pLife->m_Hits.size(), 1u);
}

}  // namespace
