// The volume passes: which keys are tested, which faction lists each volume
// walks and with what damage, the box's fixed direction, which hits a volume
// lists, the state across a wrap or a restart, the record a hit hands over,
// and a walk that survives its hit removing targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "base/mem/Memory.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "tests/game/components/combat/attack/AttackTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

// A test life that runs a hook when it is hit.
class CHookedLife : public CTestLife {
    DECLARE_TYPE(CHookedLife, CTestLife)
public:
    int32_t ReceiveHit(SDamageInfo& info) override {
        const int32_t iResult = CTestLife::ReceiveHit(info);
        if (m_OnHit) m_OnHit();
        return iResult;
    }
    std::function<void()> m_OnHit;
};
DEFINE_TYPE(CHookedLife) {}

namespace {

// Every volume 100 in front of the origin (an empty node name: the offset is the point).
const char* const kClass = R"(
class Hero
anim nodamage 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Damage Bone Sphere"
range 0 29
prop Radius f 50
prop "Offset X" f 100
anim zerodamage 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Damage Bone Sphere"
range 0 29
prop Damage f 0
prop Radius f 50
prop "Offset X" f 100
anim sphere 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Damage Bone Sphere"
range 0 29
prop Damage f 10
prop Strength i 2
prop Radius f 50
prop "Offset X" f 100
prop DamageType s FIRE
prop "Anim Impact" s impactlow
prop "Anim Block" s blocklow
prop HitUp b 1
prop "On Success" s followup
prop Unbreakable i 1
anim sphereall 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Damage Bone Sphere"
range 0 29
prop Damage f 10
prop Radius f 50
prop "Offset X" f 100
prop "Impact All" b 1
anim spheresame 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Damage Bone Sphere"
range 0 29
prop Damage f 10
prop Radius f 50
prop "Offset X" f 100
prop "Impact Only Same Faction" b 1
anim sphereloop 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Damage Bone Sphere"
range 0 29
prop Damage f 10
prop Radius f 50
prop "Offset X" f 100
anim sphereonce 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Damage Bone Sphere"
range 0 29
prop Damage f 10
prop Radius f 50
prop "Offset X" f 100
anim box 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Damage Bone Box"
range 0 29
prop Damage f 5
prop "Box Size X" f 100
prop "Box Size Y" f 20
prop "Fixed Direction" b 1
prop "Direction X" f 1
prop Groundbreaker b 1
anim bones 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Damage Bone to Bone"
range 0 29
prop Damage f 7
prop "(2) Offset X" f 100
anim followup 30 "" 1 0 0 0 0.1 0 0 "" DEFAULT
)";

using AttackVolumes = AttackWorld;

size_t Hits(CEntity* pEntity) { return LifeOf(pEntity)->m_Hits.size(); }

TEST_F(AttackVolumes, AKeyWithoutDamageIsNeverTestedAndDamageZeroHitsWithoutTheMarker) {
    MakeHero(kClass);
    CEntity* pGrunt = MakeTarget("Grunt01", CVector3D(120.0f, 0.0f, 0.0f), "Enemies");
    PlayAt("nodamage", 3);
    m_pAttack->Update(0.0f);
    EXPECT_EQ(Hits(pGrunt), 0u);
    PlayAt("zerodamage", 3);
    m_pAttack->Update(0.0f);
    ASSERT_EQ(Hits(pGrunt), 1u);
    EXPECT_EQ(LifeOf(pGrunt)->m_Hits[0].m_fDamage, 0.0f);
    EXPECT_FALSE(LifeOf(pGrunt)->m_Hits[0].m_bNoDamage);
}

// Players attacking: who each sphere rule hits, and with what damage.
TEST_F(AttackVolumes, SphereFactionRulesPickTheListsAndTheOwnFactionsDamage) {
    struct SCase {
        const char* szAction;
        bool bAllyHit;
        bool bGruntHit;
    } cases[] = {{"sphere", false, true}, {"sphereall", true, true}, {"spheresame", true, false}};
    MakeHero(kClass);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szAction);
        CEntity* pAlly = MakeTarget((std::string("Ally_") + c.szAction).c_str(), CVector3D(120, 0, 0), "Players");
        CEntity* pGrunt = MakeTarget((std::string("Grunt_") + c.szAction).c_str(), CVector3D(120, 0, 0), "Enemies");
        PlayAt(c.szAction, 3);
        m_pAttack->Update(0.0f);
        ASSERT_EQ(Hits(pAlly), c.bAllyHit ? 1u : 0u);
        ASSERT_EQ(Hits(pGrunt), c.bGruntHit ? 1u : 0u);
        if (c.bGruntHit) {
            EXPECT_EQ(LifeOf(pGrunt)->m_Hits[0].m_fDamage, 10.0f);
            EXPECT_FALSE(LifeOf(pGrunt)->m_Hits[0].m_bNoDamage);
        }
        if (c.bAllyHit) {
            const bool bImpactAll = std::string(c.szAction) == "sphereall";
            EXPECT_EQ(LifeOf(pAlly)->m_Hits[0].m_fDamage, bImpactAll ? 0.0f : 10.0f);
            EXPECT_EQ(LifeOf(pAlly)->m_Hits[0].m_bNoDamage, bImpactAll);
        }
        // Both entities leave the lists for the next case.
        CFactionComponent::Of(pAlly)->SetEnabled(false);
        CFactionComponent::Of(pGrunt)->SetEnabled(false);
    }
}

TEST_F(AttackVolumes, AFixedBoxDirectionFollowsTheFacing) {
    MakeHero(kClass);
    CEntity* pRight = MakeTarget("GruntRight", CVector3D(100, 0, 0), "Enemies");
    CEntity* pLeft = MakeTarget("GruntLeft", CVector3D(-100, 0, 0), "Enemies");
    PlayAt("box", 3);
    m_pAttack->Update(0.0f);
    EXPECT_EQ(Hits(pRight), 1u);
    EXPECT_EQ(Hits(pLeft), 0u);
    EXPECT_TRUE(LifeOf(pRight)->m_Hits[0].m_bGroundbreaker);
    // A fresh volume (no sample to sweep from) facing left.
    m_pAttack->ClearHitLists();
    Face(-1.0f);
    m_pAttack->Update(0.0f);
    EXPECT_EQ(Hits(pRight), 1u);
    EXPECT_EQ(Hits(pLeft), 1u);
}

// The sphere lists a refused target too; the box and the segment retry it every frame.
TEST_F(AttackVolumes, OnlyTheSphereListsRefusedTargets) {
    struct SCase {
        const char* szAction;
        size_t uTries;
    } cases[] = {{"sphere", 1u}, {"box", 3u}, {"bones", 3u}};
    MakeHero(kClass);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szAction);
        CEntity* pGrunt = MakeTarget((std::string("Grunt_") + c.szAction).c_str(), CVector3D(100, 0, 0), "Enemies");
        LifeOf(pGrunt)->m_iForcedResult = CLifeComponent::E_HIT_REFUSED;
        PlayAt(c.szAction, 3);
        for (int32_t iFrame = 3; iFrame < 6; ++iFrame) {
            m_pAnim->JumpToTime((float(iFrame) + 0.5f) / 30.0f);
            m_pAttack->Update(0.0f);
        }
        EXPECT_EQ(Hits(pGrunt), c.uTries);
        EXPECT_FALSE(m_pAttack->HasHitLanded());
        CFactionComponent::Of(pGrunt)->SetEnabled(false);
    }
    // A taken hit lists the target: the box hits it once while its key lasts.
    CEntity* pGrunt = MakeTarget("Grunt02", CVector3D(100, 0, 0), "Enemies");
    for (int32_t iFrame = 6; iFrame < 9; ++iFrame) {
        m_pAnim->JumpToTime((float(iFrame) + 0.5f) / 30.0f);
        m_pAttack->Update(0.0f);
    }
    EXPECT_EQ(Hits(pGrunt), 1u);
    EXPECT_TRUE(m_pAttack->HasHitLanded());
}

// The attacker moves in depth between two samples: only a kept sample sweeps the target at z 500.
TEST_F(AttackVolumes, AWrappingLoopEmptiesTheHitListButKeepsItsSampleARestartResetsBoth) {
    struct SCase {
        const char* szAction;
        size_t uNearHits;
        size_t uSweptHits;
    } cases[] = {{"sphereloop", 2u, 1u}, {"sphereonce", 1u, 0u}};
    MakeHero(kClass);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szAction);
        CEntity* pNear = MakeTarget((std::string("Near_") + c.szAction).c_str(), CVector3D(100, 0, 0), "Enemies");
        CEntity* pSwept = MakeTarget((std::string("Swept_") + c.szAction).c_str(), CVector3D(100, 0, 500), "Enemies");
        m_pHero->StorePosition(CVector3D(0, 0, 0));
        PlayAt(c.szAction, 10);
        m_pAttack->Update(0.0f);
        EXPECT_EQ(Hits(pNear), 1u);
        EXPECT_EQ(Hits(pSwept), 0u);
        m_pHero->StorePosition(CVector3D(0, 0, 1000));
        m_pAnim->JumpToTime(2.5f / 30.0f);
        m_pAttack->Update(0.0f);
        EXPECT_EQ(Hits(pNear), c.uNearHits);
        EXPECT_EQ(Hits(pSwept), c.uSweptHits);
        EXPECT_EQ(m_pAttack->GetVolumeState(CAttackComponent::E_VOLUME_SPHERE).m_iLastProcessedFrame, 2);
        CFactionComponent::Of(pNear)->SetEnabled(false);
        CFactionComponent::Of(pSwept)->SetEnabled(false);
    }
}

TEST_F(AttackVolumes, AHitHandsTheEventsRecordAndFollowsWithTheSuccessAction) {
    MakeHero(kClass);
    CEntity* pGrunt = MakeTarget("Grunt01", CVector3D(120, 0, 0), "Enemies");
    pGrunt->SetRadius(40.0f);
    PlayAt("sphere", 3);
    m_pAttack->Update(0.0f);
    ASSERT_EQ(Hits(pGrunt), 1u);
    const CLifeComponent::SDamageInfo& hit = LifeOf(pGrunt)->m_Hits[0];
    EXPECT_EQ(hit.m_pAttacker, m_pHero);
    EXPECT_EQ(hit.m_fDamage, 10.0f);
    EXPECT_EQ(hit.m_iStrength, 2);
    EXPECT_EQ(hit.m_iDamageType, CLifeComponent::SDamageInfo::E_DAMAGE_FIRE);
    EXPECT_STREQ(hit.m_sImpactAnimation.CStr(), "impactlow");
    EXPECT_STREQ(hit.m_sBlockAnimation.CStr(), "blocklow");
    EXPECT_TRUE(hit.m_bHitUp);
    // "Unbreakable" of another type than b keeps its default.
    EXPECT_FALSE(hit.m_bUnbreakable);
    // One draw r within half the radius, the same on all three axes.
    const CVector3D vOffset = hit.m_vHitPoint - pGrunt->GetPosition();
    EXPECT_EQ(vOffset.y, vOffset.z);
    EXPECT_NEAR(vOffset.x, vOffset.y, 1e-4f);
    EXPECT_LE(std::fabs(vOffset.y), 20.0f);
    EXPECT_NEAR(hit.m_vHitDirection.Length(), 1.0f, 1e-5f);
    EXPECT_TRUE(m_pAttack->HasHitLanded());
    EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), "followup");
}

// The first target's hit unlists it and destroys the next one; the walk goes on with the third.
TEST_F(AttackVolumes, AWalkSurvivesAHitRemovingTargets) {
    MakeHero(kClass);
    std::vector<CEntity*> grunts;
    for (const char* szName : {"Grunt01", "Grunt02", "Grunt03"}) {
        CEntity* pEntity = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName));
        m_Entities.push_back(pEntity);
        pEntity->SetDimensions(CVector3D(100, 160, 100));
        pEntity->StorePosition(CVector3D(120, 0, 0));
        CHookedLife* pLife = Add<CHookedLife>(pEntity, "LIFE");
        pLife->ForceLife(100.0f, 100.0f);
        pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
        Add<CFactionComponent>(pEntity, "FACTION")->SetFaction(CRntString("Enemies"));
        grunts.push_back(pEntity);
    }
    static_cast<CHookedLife*>(LifeOf(grunts[0]))->m_OnHit = [&]() {
        CFactionComponent::Of(grunts[0])->SetEnabled(false);
        m_Entities.erase(std::find(m_Entities.begin(), m_Entities.end(), grunts[1]));
        base::mem::Delete(grunts[1]);
    };
    PlayAt("sphere", 3);
    m_pAttack->Update(0.0f);
    EXPECT_EQ(Hits(grunts[0]), 1u);
    EXPECT_EQ(Hits(grunts[2]), 1u);
    EXPECT_TRUE(m_pAttack->GetVolumeState(CAttackComponent::E_VOLUME_SPHERE).HasHit(CRntString("grunt01")));
}

}  // namespace
