// Swimming and diving: the entry into swim water with its splash and the
// script's start-animation switch, the gasp on surfacing, the surface follow,
// the dive's sink limit and its end, the jump out of the water.
#include "tests/game/components/movement/player/PlayerWaterTest.h"

#include <cmath>
#include <cstring>

#include "base/mem/Memory.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/BreathComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovementStartup.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptState.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;

// Exercises the movement's two water modes and the ways in and out of them, with the sounds,
// effects and light power that go along. MakeHero sets up the level, hero, magic and effects, and
// MakeWater adds a box of swim or dive water; the tests then call steps such as EnterSwimWater,
// UpdateDiving or StartJump directly, or run a whole Frame. Entering sets the animation prefix, so
// that an action such as "relax" resolves to "swimrelax", and leaving clears it. The class text
// therefore lists prefixed actions beside the plain ones.
const char* const kWaterHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fall 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fallinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim jumpinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim swimstart 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Allow Gravity" b 0
anim swimrelax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Allow Gravity" b 0
anim swimwalk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Allow Gravity" b 0
anim swimclimb 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim divewalk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Allow Gravity" b 0
anim divesink 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim diveimpulse 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fly 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Flying" b 1
track "Flying Speed"
range 0 59
prop "Flying Speed" f 20000
anim flyslow 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Flying" b 1
track "Flying Speed"
range 0 59
prop "Flying Speed" f 300
anim flyblock 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Flying" b 1
track "Flying Speed"
range 0 59
prop "Flying Speed" f 3000
track "Continuous Collision"
range 0 59
anim flyedge 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Flying" b 1
track "Flying Speed"
range 0 59
prop "Flying Speed" f 3000
track "Compute Next Pos Without Fall"
range 0 59
anim flystick 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Flying" b 1
track "Flying Speed"
range 0 59
prop "Flying Speed" f 3000
track "Stick On Floor"
range 0 59
anim aircombo 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "DC_Root Control On Air Combo"
range 0 59
anim ropeinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim roperelax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim ropeimpulse 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim zip 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim zipend 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim borderup 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

namespace {

// The magic whose light switches the tests count.
class CTestWaterMagic : public CMagicComponent {
    DECLARE_TYPE(CTestWaterMagic, CMagicComponent)
public:
    // Counts the call and then lets the base class work, so the tests can check both the number of
    // switches and the resulting power.
    void ActivateLightPower(int32_t iPrevious) override {
        ++m_iActivations;
        CMagicComponent::ActivateLightPower(iPrevious);
    }
    void DeactivateLightPower(int32_t iNext) override {
        ++m_iDeactivations;
        CMagicComponent::DeactivateLightPower(iNext);
    }
    // A power switched on where no toggle may switch it on.
    void ForceActivePower(int32_t iPower) { m_iActivePower = iPower; }
    int m_iActivations = 0;
    int m_iDeactivations = 0;
};

}  // namespace

void PlayerWaterWorld::SetUp() {
    PlayerAirWorld::SetUp();
    // m_Sounds is a fixture member that records what is played; TearDown withdraws it before the
    // world is taken apart, so nothing reaches it during the destruction.
    SetSoundService(&m_Sounds);
}

void PlayerWaterWorld::TearDown() {
    SetSoundService(nullptr);
    PlayerAirWorld::TearDown();
}

// The water is an entity whose trigger carries the swim and dive marks, and the flags are tested
// one by one, so a volume may be either, both or none. m_Entities holds it, so TearDown deletes it
// and a later MakeScenario takes it along.
CComponent* PlayerWaterWorld::MakeWater(const char* szName, const CVector3D& vCentre, const CVector3D& vHalf,
                                        int iFlags) {
    auto* pEntity = base::mem::New<CTestPlayerEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName));
    m_Entities.push_back(pEntity);
    m_Registry.m_Entities[szName] = pEntity;
    auto* pTrigger = static_cast<CTriggerComponent*>(AddComponent(pEntity, "CTriggerComponent", "TRIGGER"));
    // SetDimensions takes full sizes: a half size of 100 around a centre at y 400 gives a box from
    // 300 to 500.
    pTrigger->SetDimensions(vHalf * 2.0f);
    pTrigger->SetSwimTrigger((iFlags & kSwim) != 0);
    pTrigger->SetDiveTrigger((iFlags & kDive) != 0);
    pEntity->StorePosition(vCentre);
    // Joining the scenario lists the water.
    if (m_pScenario != nullptr) pEntity->SetScenario(m_pScenario);
    return pTrigger;
}

// Makes the scenario first, so MakeAirPlayer can join the hero to it. Magic and effects are added
// after that call has initialised the components, which is why the movement's siblings are bound
// again near the end.
void PlayerWaterWorld::MakeHero(const std::string& sClass, const std::string& sCollision, const CVector3D& vAt) {
    MakeScenario(sCollision);
    MakeAirPlayer(sClass, true);
    auto* pMagic = static_cast<CTestWaterMagic*>(AddComponent(m_pHero, "CTestWaterMagic", "MAGIC"));
    pMagic->SetMaxEnergy(100.0f);
    pMagic->SetEnergy(100.0f, false);
    // Built without the type registry, so the steps of AddComponent, the setup, the adding and the
    // cache refresh, are done here by hand.
    auto* pFx = base::mem::New<CFXComponent>(base::mem::E_ALLOC_LOGIC);
    pFx->Setup(CRntString("FX"), 0, 0.0f);
    m_pHero->AddComponent(pFx);
    m_pHero->UpdateComponentCache();
    pFx->SetNamedEffect("swim", &m_SwimEffect);
    pFx->SetNamedEffect("dive", &m_DiveEffect);
    m_pMovement->BindSiblings();
    m_pHero->StorePosition(vAt);
    // Late enough for an entry to splash; at 0.5 s after a placement a dive entry does not.
    m_pAir->m_fTimeSincePlacement = 2.0f;
}

namespace {

class PlayerWater : public PlayerWaterWorld {
protected:
    // A swim pool whose box reaches from y 300 to 500 (entry surface 490, swimming surface 500).
    CComponent* Pool() {
        return MakeWater("Pool", CVector3D(0.0f, 400.0f, 0.0f), CVector3D(800.0f, 100.0f, 800.0f), kSwim);
    }
    CRntString Action() const { return m_pAnim->GetCurrentActionName(); }
    CTestWaterMagic& Magic() const { return *static_cast<CTestWaterMagic*>(CMagicComponent::Of(m_pHero)); }
};

TEST_F(PlayerWater, AFallIntoSwimWaterSplashesUnlessAScriptTurnedTheStartAnimationOff) {
    MakeHero(kWaterHeroClass, kPlayerFloor, CVector3D(0.0f, 520.0f, 0.0f));
    CComponent* pPool = Pool();
    StartPlayerMovement();
    auto* pScript =
        static_cast<CWalkingEntityScriptComponent*>(AddComponent(m_pHero, "CWalkingEntityScriptComponent", "SCRIPT"));
    ASSERT_NE(pScript, nullptr);
    pScript->BindSiblings();
    Magic().BindSiblings();
    // The light is on before the entry, so that the water has a power to switch off and remember.
    // This is also the first of the two activations counted later.
    Magic().ToggleLightPower();
    ASSERT_EQ(Magic().GetActivePower(), E_MAGIC_POWER_LIGHT);

    Play(m_pHero, "fall");
    m_pAir->SetAirborne(true);
    m_pAir->EnterSwimWater(pPool);
    EXPECT_TRUE(m_pAir->IsSwimming());
    EXPECT_EQ(Action(), CRntString("swimstart"));
    EXPECT_EQ(m_pAir->GetCurrentWater(), pPool);
    // An entry uses the lower surface, 10 under the box top of 500; the swim update changes over
    // to 500 later.
    EXPECT_FLOAT_EQ(m_pAir->m_fWaterSurfaceHeight, 490.0f);
    EXPECT_FALSE(m_pAir->IsAirborne());
    EXPECT_FLOAT_EQ(m_pAir->m_fHangTimer, 1.0f);
    EXPECT_EQ(m_SwimEffect.m_iRestarts, 1);
    EXPECT_EQ(m_DiveEffect.m_iRestarts, 1);
    EXPECT_TRUE(m_SwimEffect.m_bVisible);
    EXPECT_EQ(m_SwimEffect.m_vPosition, CVector3D(0.0f, 490.0f, 0.0f));
    EXPECT_EQ(m_pAir->m_pSurfaceEffect, &m_SwimEffect);
    EXPECT_EQ(Magic().GetRememberedPower(), E_MAGIC_POWER_LIGHT);
    EXPECT_EQ(Magic().GetActivePower(), E_MAGIC_POWER_NONE);
    EXPECT_EQ(Magic().m_iDeactivations, 1);
    // Already swimming: a second entry changes nothing.
    m_pAir->EnterSwimWater(pPool);
    EXPECT_EQ(m_SwimEffect.m_iRestarts, 1);

    m_pAir->LeaveWater();
    EXPECT_FALSE(m_pAir->IsSwimming());
    EXPECT_EQ(Magic().GetActivePower(), E_MAGIC_POWER_LIGHT) << "the remembered power comes back";
    // The toggle above was the first activation, the return of the remembered power is the second.
    EXPECT_EQ(Magic().m_iActivations, 2);
    EXPECT_EQ(Magic().GetRememberedPower(), E_MAGIC_POWER_NONE);

    bool bAllow = false;
    // The last argument chooses the direction: true writes bAllow into the property, false reads
    // the property into bAllow.
    EXPECT_TRUE(pScript->AccessBoolProperty("AllowStartSwimAnimation", bAllow, true));
    EXPECT_FALSE(m_pAir->m_bAllowStartSwimAnimation);
    Play(m_pHero, "fall");
    m_pAir->EnterSwimWater(pPool);
    EXPECT_EQ(Action(), CRntString("swimrelax"));
    EXPECT_EQ(m_SwimEffect.m_iRestarts, 1) << "no splash";
    // Set to false beforehand, so the true expected below must come from the property.
    bAllow = false;
    EXPECT_TRUE(pScript->AccessBoolProperty("AllowStartSwimAnimation", bAllow, false));
    EXPECT_TRUE(bAllow) << "every entry turns it back on";
    bool bSwimming = false;
    EXPECT_TRUE(pScript->AccessBoolProperty("IsSwimming", bSwimming, false));
    EXPECT_TRUE(bSwimming);
    EXPECT_FALSE(pScript->AccessBoolProperty("IsSwimming", bSwimming, true)) << "read only";

    m_pAir->LeaveWater();
    Play(m_pHero, "fall");
    m_pAir->EnterSwimWater(pPool);
    EXPECT_EQ(Action(), CRntString("swimstart"));
    EXPECT_EQ(m_SwimEffect.m_iRestarts, 2);
    StopPlayerMovement();
}

TEST_F(PlayerWater, RefusedEntriesChangeNothing) {
    MakeHero(kWaterHeroClass, kPlayerFloor, CVector3D(0.0f, 520.0f, 0.0f));
    m_pAir->EnterSwimWater(nullptr);
    EXPECT_FALSE(m_pAir->IsSwimming());
    m_pAir->EnterDiveWater(nullptr);
    EXPECT_FALSE(m_pAir->IsDiving());
    EXPECT_EQ(m_pAir->GetCurrentWater(), nullptr);
    // No volume holds the point: nothing is entered.
    Pool();
    // y 400 lies inside the pool's 300 to 500, so the refusal comes from the kind of water and not
    // from the position; 900 in the next check is above the box.
    EXPECT_FALSE(m_pAir->CheckDiveWater(CVector3D(0.0f, 400.0f, 0.0f))) << "a swim volume is no dive water";
    EXPECT_FALSE(m_pAir->CheckSwimWater(CVector3D(0.0f, 900.0f, 0.0f)));
    // A successful check also enters the water: nothing else here sets the hero swimming.
    EXPECT_TRUE(m_pAir->CheckSwimWater(CVector3D(0.0f, 400.0f, 0.0f)));
    EXPECT_TRUE(m_pAir->IsSwimming());
}

TEST_F(PlayerWater, SurfacingShortOfBreathGaspsOnlyForTheTwoCharacters) {
    struct SCase {
        const char* m_pName;
        float m_fOxygen;
        const char* m_pGasp;  // null: silent
    };
    // An oxygen of 0.25 still gasps and 0.26 does not. The last row has no oxygen at all and stays
    // silent because of its name.
    const SCase kCases[] = {
        {"Varen", 0.25f, "sounds/varen/gasp.ogg"},
        {"Varen", 0.26f, nullptr},
        {"Dorwin", 0.1f, "sounds/dorwin/gasp.ogg"},
        {"Hero", 0.0f, nullptr},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(std::string(c.m_pName) + " " + std::to_string(c.m_fOxygen));
        MakeHero(kWaterHeroClass, kPlayerFloor, CVector3D(0.0f, 450.0f, 0.0f));
        // Changes the name the entity carries; the registry still finds it as "Hero".
        m_pHero->SetTestName(c.m_pName);
        CComponent* pPool = Pool();
        CComponent* pDeep = MakeWater("Deep", CVector3D(0.0f, 200.0f, 0.0f), CVector3D(800.0f, 100.0f, 800.0f), kDive);
        m_pHero->StorePosition(CVector3D(0.0f, 200.0f, 0.0f));
        m_pAir->EnterDiveWater(pDeep);
        ASSERT_TRUE(m_pAir->IsDiving());
        EXPECT_EQ(Action(), CRntString("swimstart")) << "a fall straight into dive water";
        Play(m_pHero, "walk");  // "divewalk"
        m_Sounds.m_Played.clear();
        const int iRestarts = m_SwimEffect.m_iRestarts;
        static_cast<CBreathComponent*>(AddComponent(m_pHero, "CBreathComponent", "BREATH"))->SetOxygen(c.m_fOxygen);
        // The hero is still at y 200, outside the pool: an entry takes the volume it is given
        // without asking whether it holds the hero.
        m_pAir->EnterSwimWater(pPool);
        EXPECT_TRUE(m_pAir->IsSwimming());
        EXPECT_EQ(Action(), CRntString("divewalk")) << "surfacing requests no action";
        EXPECT_EQ(m_SwimEffect.m_iRestarts, iRestarts) << "and plays no splash";
        if (c.m_pGasp == nullptr) {
            EXPECT_TRUE(m_Sounds.m_Played.empty());
        } else {
            ASSERT_EQ(m_Sounds.m_Played.size(), 1u);
            EXPECT_EQ(m_Sounds.m_Played[0], c.m_pGasp);
            EXPECT_FLOAT_EQ(m_Sounds.m_fMinDistance, 500.0f);
            EXPECT_FLOAT_EQ(m_Sounds.m_fMaxDistance, 2000.0f);
        }
        Restart();
    }
}

TEST_F(PlayerWater, ADiveVolumeEnteredSoonAfterAPlacementDoesNotSplash) {
    MakeHero(kWaterHeroClass, kPlayerFloor, CVector3D(0.0f, 200.0f, 0.0f));
    CComponent* pDeep = MakeWater("Deep", CVector3D(0.0f, 200.0f, 0.0f), CVector3D(800.0f, 100.0f, 800.0f), kDive);
    // Has to follow MakeHero, which sets 2. A dive entry at that later time starts "swimstart" in
    // the test above.
    m_pAir->m_fTimeSincePlacement = 0.5f;
    m_pAir->EnterDiveWater(pDeep);
    EXPECT_TRUE(m_pAir->IsDiving());
    EXPECT_EQ(Action(), CRntString("divewalk"));
    EXPECT_EQ(m_SwimEffect.m_iRestarts, 0);
}

TEST_F(PlayerWater, TheSwimmerFollowsTheSurfaceUnlessPushedDown) {
    MakeHero(kWaterHeroClass, kPlayerFloor, CVector3D(0.0f, 495.0f, 0.0f));
    CComponent* pPool = Pool();
    m_pAir->EnterSwimWater(pPool);
    Play(m_pHero, "relax");  // "swimrelax"
    ASSERT_EQ(Action(), CRntString("swimrelax"));
    m_pAir->UpdateSwimming(kPlayerFrame);  // takes the swimming surface, 500
    EXPECT_FLOAT_EQ(m_pAir->m_fWaterSurfaceHeight, 500.0f);

    // Level direction: 10 below the surface rises by 10 x 2 x step.
    m_pHero->StorePosition(CVector3D(0.0f, 490.0f, 0.0f));
    m_pAir->UpdateSwimming(kPlayerFrame);
    EXPECT_NEAR(m_pHero->GetPosition().y, 490.0f + 10.0f * 2.0f * kPlayerFrame, 1e-3f);
    EXPECT_NEAR(m_pAir->GetFrameVelocity().y, 20.0f, 1e-2f);

    // The water moved: 8 x step of the way to the new surface.
    m_pHero->StorePosition(CVector3D(0.0f, 490.0f, 0.0f));
    // The centre moves up by 2, so the box top is now 502 and the hero 12 below it. That differs
    // from the stored 500, and the height closes at the faster rate: 12 x 8 / 30 = 3.2.
    pPool->GetOwner()->StorePosition(CVector3D(0.0f, 402.0f, 0.0f));
    m_pAir->UpdateSwimming(kPlayerFrame);
    EXPECT_NEAR(m_pHero->GetPosition().y, 490.0f + 12.0f * 8.0f * kPlayerFrame, 1e-3f);

    // Pushing down leaves the height alone.
    m_pHero->StorePosition(CVector3D(0.0f, 490.0f, 0.0f));
    m_pAir->SetMoveDirection(CVector3D(0.0f, -1.0f, 0.0f));
    m_pAir->UpdateSwimming(kPlayerFrame);
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().y, 490.0f);

    // A step of 0 measures no velocity.
    m_pAir->UpdateSwimming(0.0f);
    EXPECT_EQ(m_pAir->GetFrameVelocity(), CVector3D());
}

TEST_F(PlayerWater, ASwimmerPushedIntoABlockedCornerStaysWhereItWas) {
    // A wall at x 30 facing -x and a second one just behind the push-out point.
    const char* const kCorner = R"(
vertex 30 -1000 -1000
vertex 30 1000 -1000
vertex 30 -1000 1000
vertex 30 1000 1000
vertex 12 -1000 -1000
vertex 12 1000 -1000
vertex 12 -1000 1000
vertex 12 1000 1000
polygon 0 2 1 WallA ""
polygon 1 2 3 WallA ""
polygon 4 5 6 WallB ""
polygon 5 7 6 WallB ""
)";
    // The walls are 18 apart and the hero's radius is 10, so there is no place between them where
    // it fits.
    MakeHero(kWaterHeroClass, kCorner, CVector3D(21.0f, 460.0f, 0.0f));
    m_pAir->EnterSwimWater(Pool());
    Play(m_pHero, "relax");
    m_pAir->m_fWaterSurfaceHeight = 500.0f;
    m_pHero->StorePosition(CVector3D(21.0f, 460.0f, 0.0f));
    m_pAir->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
    m_pAir->SetSpeed(60.0f);
    // The step of 60 / 30 = 2 leads to x 23. The wall at 30 would push the centre back to 30 -
    // 10.05 = 19.95, but that is within 10 of the wall at 12, so the move is given up.
    m_pAir->UpdateSwimming(kPlayerFrame);
    EXPECT_EQ(m_pHero->GetPosition().x, 21.0f);
}

TEST_F(PlayerWater, ADiverNeverSinksFasterThanTheLimitAndLeavesAtTheVolumesEdge) {
    MakeHero(kWaterHeroClass, kPlayerFloor, CVector3D(0.0f, 600.0f, 0.0f));
    // Reaches from y 300 to 900 and from x -100 to 100. Twenty limited steps sink at most 20 x 100
    // / 30 = 67 from y 600, so the bottom of the box stays out of reach.
    CComponent* pDeep = MakeWater("Deep", CVector3D(0.0f, 600.0f, 0.0f), CVector3D(100.0f, 300.0f, 800.0f), kDive);
    m_pAir->EnterDiveWater(pDeep);
    ASSERT_TRUE(m_pAir->IsDiving());
    Play(m_pHero, "sink");  // "divesink": gravity holds
    ASSERT_EQ(Action(), CRntString("divesink"));
    // Unlimited, this impulse alone would be 5000 / 30 = 167 a step; the limit of 100 per second
    // allows 3.33.
    m_pAir->SetImpulseVelocity(CVector3D(0.0f, -5000.0f, 0.0f));
    for (int i = 0; i < 20; ++i) {
        const float fBefore = m_pHero->GetPosition().y;
        m_pAir->UpdateDiving(kPlayerFrame);
        EXPECT_GE(m_pHero->GetPosition().y, fBefore - 100.0f * kPlayerFrame - 1e-3f) << i;
    }
    EXPECT_TRUE(m_pAir->IsDiving());

    // Sideways out of the volume: the dive ends at once and the remembered power comes back.
    Magic().ForceActivePower(E_MAGIC_POWER_LIGHT);
    // 6000 / 30 = 200 carries the hero past the edge at x 100 in a single update.
    m_pAir->SetImpulseVelocity(CVector3D(6000.0f, 0.0f, 0.0f));
    // Tilted down as in a dive. On leaving, the vertical part is dropped and the rest scaled back
    // to length 1: (0.6, 0, 0) becomes (1, 0, 0).
    m_pAir->SetFacingDirection(CVector3D(0.6f, -0.8f, 0.0f));
    m_pAir->UpdateDiving(kPlayerFrame);
    EXPECT_FALSE(m_pAir->IsDiving());
    EXPECT_EQ(m_pAnim->m_sPrefix, CRntString(""));
    EXPECT_EQ(m_pAir->GetCurrentWater(), nullptr);
    EXPECT_EQ(m_pAir->GetFacingDirection(), CVector3D(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(m_pHero->GetDirection().x, 0.0f);
    EXPECT_EQ(Magic().m_iDeactivations, 1) << "the power switched on under water was turned off";
    EXPECT_EQ(Magic().GetActivePower(), E_MAGIC_POWER_NONE);
    // The light forced on above ends up switched off and remembered; no power is active after this
    // exit.
    EXPECT_EQ(Magic().GetRememberedPower(), E_MAGIC_POWER_LIGHT);
}

TEST_F(PlayerWater, AJumpFromTheWaterNeedsRoomAboveTheSurface) {
    // A ceiling 150 above the surface (500) over x below 0; open water beyond.
    const char* const kCeiling = R"(
vertex -1000 650 -1000
vertex -1000 650 1000
vertex -100 650 -1000
vertex -100 650 1000
polygon 0 2 1 Ceiling ""
polygon 2 3 1 Ceiling ""
)";
    MakeHero(kWaterHeroClass, kCeiling, CVector3D(-500.0f, 500.0f, 0.0f));
    CComponent* pPool = Pool();
    m_pAir->EnterSwimWater(pPool);
    Play(m_pHero, "relax");
    m_pAir->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
    // At x -500 the ceiling is overhead, 150 above the surface, so the jump is refused and the
    // hero goes on swimming.
    m_pAir->StartJump();
    EXPECT_TRUE(m_pAir->IsSwimming());
    EXPECT_EQ(Action(), CRntString("swimrelax"));
    EXPECT_FALSE(m_pAir->IsAirborne());

    // Stick down: a dive from the surface.
    m_pAir->SetAnalogInput(0.0f, -0.6f);
    // Under the same ceiling the dive works: going down needs no room above.
    m_pAir->StartJump();
    EXPECT_EQ(Action(), CRntString("diveimpulse"));
    Play(m_pHero, "relax");

    // Stick at -0.5 in open water: the jump out.
    m_pAir->SetAnalogInput(0.0f, -0.5f);
    // Clear of the ceiling, which ends at x -100, and still within the pool. The hero starts 30
    // under the surface so that the lift to 500 can be seen.
    m_pHero->StorePosition(CVector3D(300.0f, 470.0f, 0.0f));
    m_Sounds.m_Played.clear();
    m_pAir->StartJump();
    EXPECT_FALSE(m_pAir->IsSwimming());
    EXPECT_EQ(m_pAir->GetCurrentWater(), nullptr);
    EXPECT_EQ(Action(), CRntString("jumpinit"));
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().y, 500.0f);
    EXPECT_TRUE(m_pAir->IsAirborne());
    EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().x, 550.0f);
    EXPECT_EQ(m_pAir->m_pSurfaceEffect, nullptr);
    ASSERT_EQ(m_Sounds.m_Played.size(), 1u);
    EXPECT_EQ(m_Sounds.m_Played[0], "actors/dorwin/swimstart.wav");
}

TEST_F(PlayerWater, TheDispatcherRunsTheWaterModes) {
    MakeHero(kWaterHeroClass, kPlayerFloor, CVector3D(0.0f, 490.0f, 0.0f));
    CComponent* pPool = Pool();
    m_pAir->EnterSwimWater(pPool);
    Play(m_pHero, "relax");
    m_pAir->m_fWaterSurfaceHeight = 500.0f;
    // Runs the whole frame instead of calling UpdateSwimming, so this covers the choice of the
    // mode as well.
    Frame(kPlayerFrame);
    EXPECT_GT(m_pHero->GetPosition().y, 490.0f) << "the swim update followed the surface";
}

TEST_F(PlayerWater, ScriptsSwitchRunningOffForceThePanicFallAndReadTheGhostState) {
    MakeHero(kWaterHeroClass, kPlayerFloor, CVector3D(0.0f, 20.0f, 0.0f));
    StartPlayerMovement();
    auto* pScript =
        static_cast<CWalkingEntityScriptComponent*>(AddComponent(m_pHero, "CWalkingEntityScriptComponent", "SCRIPT"));
    ASSERT_NE(pScript, nullptr);
    pScript->BindSiblings();
    SScriptCallArgs run;
    // A script call carries its argument types as letters and its values in a separate buffer; the
    // two must agree, here one "b" for one byte.
    std::strncpy(run.m_szLetters, "b", SScriptCallArgs::kMaxLetters);
    run.m_values.WriteFormat("b", static_cast<uint8_t>(0));
    pScript->CallMethod("SetRunEnabled", &run, g_pScriptState);
    EXPECT_FALSE(m_pAir->IsRunAllowed());
    SScriptCallArgs none;
    // Running is off already, so a call without arguments would show here if it fell back to
    // switching it on.
    pScript->CallMethod("SetRunEnabled", &none, g_pScriptState);
    EXPECT_FALSE(m_pAir->IsRunAllowed()) << "without its flag nothing changes";
    pScript->CallMethod("ForcePanicFall", &none, g_pScriptState);
    EXPECT_TRUE(m_pAir->m_bForcedVoidFall);
    EXPECT_LE(m_pAir->GetImpulseVelocity().y, -100.0f);
    // Starts as true, so the false has to come from the property; bDiving below works alike.
    bool bGhost = true;
    EXPECT_TRUE(pScript->AccessBoolProperty("GhostTime", bGhost, false));
    EXPECT_FALSE(bGhost);
    bool bDiving = true;
    EXPECT_TRUE(pScript->AccessBoolProperty("IsDiving", bDiving, false));
    EXPECT_FALSE(bDiving);
    StopPlayerMovement();
}

}  // namespace

// The class lives in the unnamed namespace above, but its definition stands in the enclosing one.
// MakeHero creates it by this name.
DEFINE_TYPE(CTestWaterMagic) {}
