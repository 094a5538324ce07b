// The thrower trap: its countdown and bursts, the pre-activation event, the
// level's overrides, the projectile's shots, the messages and trap groups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/components/objects/traps/ThrowerTrapGroupComponent.h"
#include "game/components/objects/traps/ThrowerTrapProjectile.h"
#include "game/components/objects/traps/ThrowerTrapStream.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/objects/traps/TrapTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Steps the trap's countdown with fixed time steps and reads what it did from the event log, which
// Log() returns and empties. Most tests make a trap, give it a weapon, fill in the class record
// and then the level's overrides, and call PreBeginPlay before the first update. The usual weapon
// is a projectile of an unknown class: it activates and deactivates within one update and spawns
// nothing, which keeps the log short. A stream takes its place where the weapon has to stay
// active, and a group entity takes over the updates where the player's position decides.
class ThrowerTrapTest : public TrapWorld {
protected:
    // A projectile weapon of the class (unknown classes fire nothing): damage 5, speed 800.
    static CThrowerTrapProjectile* Projectile(CThrowerTrapComponent* pTrap, const char* szClass = "NoClass") {
        CRntFile params;
        // In order: the weapon kind, damage 5, strength 2, the unbreakable flag, the class to
        // spawn, the speed, a life time of 3 s and a mass of 10. The test with the "Bolt" class
        // checks these values on the spawned entity.
        params.WriteFormat("ifibsfff", 0, 5.0f, 2, 1, szClass, 800.0f, 3.0f, 10.0f);
        EXPECT_EQ(Send(pTrap, "SetWeapon", params), 1);
        return CThrowerTrapProjectile::From(pTrap->GetWeapon());
    }
    // The class record: wait time and initial delay, then the effect and the pre-activation time.
    static void ClassParams(CThrowerTrapComponent* pTrap, float fWait, float fDelay, float fPre = 0.0f) {
        CRntFile params;
        // With fPre left at 0 the trap sends no pre-activation event, so tests that compare whole
        // logs can leave it out.
        params.WriteFormat("ffsf", fWait, fDelay, "Glow", fPre);
        pTrap->SetParams(params);
    }
    // The times (in steps of fStep up to fEnd) of each "OnWeaponActivated".
    std::vector<float> ActivationTimes(CThrowerTrapComponent* pTrap, float fStep, float fEnd) {
        std::vector<float> times;
        // Rounded and not cut off, so a quotient that comes out just under a whole number does not
        // lose the last step.
        const int32_t iSteps = static_cast<int32_t>(std::lround(fEnd / fStep));
        for (int32_t i = 1; i <= iSteps; ++i) {
            pTrap->Update(fStep);
            const std::string log = Log();
            // Counts each occurrence, so two activations in one update would give the same time
            // twice. The search text does not occur inside "OnWeaponPreActivated" or
            // "OnWeaponDeactivated", so those events are not counted.
            for (size_t at = log.find("OnWeaponActivated"); at != std::string::npos;
                 at = log.find("OnWeaponActivated", at + 1))
                times.push_back(static_cast<float>(i) * fStep);
        }
        return times;
    }
};

TEST_F(ThrowerTrapTest, TheCountdownFiresBurstsAndSinglesOnTime) {
    struct SCase {
        float fWait, fDelay;
        int32_t iRounds;
        float fBetween;
        std::vector<float> times;
    };
    // In the first case the wait of 2 and the delay of 1 give 3.0, the burst adds 3.5 and 4.0, and
    // the next burst starts a wait of 2 later at 6.0, without the delay. A round count of -1 means
    // no bursts.
    const SCase kCases[] = {
        // A burst of three spaced by its own interval, then the wait; the delay only once.
        {2.0f, 1.0f, 3, 0.5f, {3.0f, 3.5f, 4.0f, 6.0f, 6.5f, 7.0f}},
        // No interval of its own: the burst is spaced by the wait.
        {2.0f, 0.0f, 3, 0.0f, {2.0f, 4.0f, 6.0f}},
        // Single activations.
        {1.5f, 0.5f, -1, -1.0f, {2.0f, 3.5f, 5.0f, 6.5f}},
        // A negative wait never fires by itself.
        {-1.0f, 0.0f, -1, -1.0f, {}},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.fWait);
        CThrowerTrapComponent* pTrap = Trap("Trap01");
        Projectile(pTrap);
        ClassParams(pTrap, c.fWait, c.fDelay);
        // The burst values are set after the class record and before PreBeginPlay, so they are in
        // place when the count begins.
        pTrap->m_iBurstNumRounds = c.iRounds;
        pTrap->m_fBurstTimeBetweenRounds = c.fBetween;
        pTrap->PreBeginPlay();
        // The vectors are compared exactly. This works because multiples of 0.25 have no rounding
        // error as floats; a step such as 0.1 would need a tolerance.
        EXPECT_EQ(ActivationTimes(pTrap, 0.25f, 7.0f), c.times);
        m_pManager->DestroyEntity(pTrap->GetOwner());
        m_pManager->DestroyPendingEntities();
    }
}

TEST_F(ThrowerTrapTest, ALongStepActivatesOnceAndCarriesTheOvershoot) {
    CThrowerTrapComponent* pTrap = Trap("Trap01");
    Projectile(pTrap);
    ClassParams(pTrap, 1.0f, 0.0f);
    pTrap->PreBeginPlay();
    pTrap->Update(0.75f);
    pTrap->Update(0.75f);  // 0.25 - 0.75: fired, 0.5 carried into the next wait
    EXPECT_FLOAT_EQ(pTrap->GetCountdown(), 0.5f);
    Log();
    // The first pass goes from 0.5 to -2.0. Adding the wait of 1 still leaves -1.0, so the
    // countdown is held at 0 and the rest of the overshoot is dropped. A long step therefore gives
    // one activation and no backlog of missed ones.
    for (int32_t i = 0; i < 3; ++i) {
        pTrap->Update(2.5f);
        EXPECT_EQ(Log(), "OnWeaponActivated Trap01;OnWeaponDeactivated Trap01;");
        EXPECT_EQ(pTrap->GetCountdown(), 0.0f);
    }
    // A time factor of 0 stops the count; a countdown of 0 with a wait of 0 fires on every update.
    pTrap->m_fTimeFactor = 0.0f;
    pTrap->SetCountdown(1.0f);
    pTrap->Update(1.0f);
    EXPECT_EQ(Log(), "");
    // The time factor is still 0, so no time passes here: the trap fires because the countdown
    // already stands at 0, and a wait of 0 puts it back there.
    pTrap->m_fActivationWaitTime = 0.0f;
    pTrap->SetCountdown(0.0f);
    pTrap->Update(1.0f);
    pTrap->Update(1.0f);
    EXPECT_EQ(Log(),
              "OnWeaponActivated Trap01;OnWeaponDeactivated Trap01;"
              "OnWeaponActivated Trap01;OnWeaponDeactivated Trap01;");
}

TEST_F(ThrowerTrapTest, ThePreActivationEventFiresOnceOnTheUpdateThatCrossesIt) {
    CThrowerTrapComponent* pTrap = Trap("Trap01");
    Projectile(pTrap);
    ClassParams(pTrap, 2.0f, 0.0f, 0.5f);
    pTrap->PreBeginPlay();
    std::vector<std::string> logs;
    for (int32_t i = 0; i < 8; ++i) {
        pTrap->Update(0.25f);
        logs.push_back(Log());
    }
    // 2.0 down to 0.5 at the sixth update, the activation at the eighth.
    for (int32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The countdown equals 0.5 exactly at index 5, and that already counts as crossing. At
        // index 6 it is 0.25, below the mark, and the event is not repeated.
        EXPECT_EQ(logs[i], i == 5   ? "OnWeaponPreActivated Trap01;"
                           : i == 7 ? "OnWeaponActivated Trap01;OnWeaponDeactivated Trap01;"
                                    : "");
    }
    // Steps of 1 s jump from 1.0 to the activation: no pre-activation.
    pTrap->Update(1.0f);
    pTrap->Update(1.0f);
    // The second step crosses 0.5 and reaches 0 in the same update, and then the activation alone
    // is reported.
    EXPECT_EQ(Log(), "OnWeaponActivated Trap01;OnWeaponDeactivated Trap01;");
}

TEST_F(ThrowerTrapTest, ATrapWithoutAWeaponCountsAndWarnsButFiresNothing) {
    CThrowerTrapComponent* pTrap = Trap("Trap01");
    ClassParams(pTrap, 1.0f, 0.0f, 0.5f);
    pTrap->PreBeginPlay();
    pTrap->Update(0.5f);
    pTrap->Update(0.5f);
    // The second update brings the countdown to 0 but writes no activation event, since there is
    // no weapon to fire. The countdown starts again at the full wait all the same.
    EXPECT_EQ(Log(), "OnWeaponPreActivated Trap01;");
    EXPECT_FLOAT_EQ(pTrap->GetCountdown(), 1.0f);
    // The messages that need a weapon change nothing; only the hacked values answer 0.
    CRntFile time;
    time.WriteFormat("f", 5.0f);
    // The message is answered with 1 although the 5 s go nowhere; with an inactive weapon they
    // would be added to the countdown.
    EXPECT_EQ(Send(pTrap, "AddTime", time), 1);
    EXPECT_FLOAT_EQ(pTrap->GetCountdown(), 1.0f);
    CRntFile hacked;
    hacked.WriteFormat("fffff", 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Send(pTrap, "SetHackedParams", hacked), 0);
    CRntFile kind;
    kind.WriteFormat("i", 7);
    // No weapon has the kind 7. The message still counts as handled, so the return value does not
    // tell whether a weapon was made.
    EXPECT_EQ(Send(pTrap, "SetWeapon", kind), 1);
    EXPECT_EQ(pTrap->GetWeapon(), nullptr);
}

TEST_F(ThrowerTrapTest, TheLevelsOverridesKeepAtMinusTwoAndReplaceAboveIt) {
    struct SCase {
        bool bOverride;
        float fWait;
        float fExpectedWait;
        float fDamage, fExpectedDamage;
    };
    // -2 is the mark for "keep the class's value", and -1.5 lies just above it to show that other
    // negative values do replace. The last case has the override flag off, so its values are
    // ignored although they lie above the mark.
    const SCase kCases[] = {
        {true, -2.0f, 4.0f, -2.0f, 30.0f},
        {true, -1.5f, -1.5f, 12.0f, 12.0f},
        {true, 3.0f, 3.0f, 0.0f, 0.0f},
        {false, 3.0f, 4.0f, 12.0f, 30.0f},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.fWait);
        CThrowerTrapComponent* pTrap = Trap("Trap01");
        CThrowerTrapStream* pStream = Stream(pTrap, 30.0f, 2.0f, 0.0f, 400.0f);
        ASSERT_NE(pStream, nullptr);
        // The class record goes in before the level's overrides, which need its values to keep or
        // replace.
        ClassParams(pTrap, 4.0f, 1.0f);
        CRntFile params;
        // The three writes append to one record and must keep this order. The first holds the
        // override flag, wait, initial delay, damage, duration and length; the last holds the
        // burst's rounds, the time between them and the swept test.
        params.WriteFormat("bfffff", c.bOverride ? 1 : 0, c.fWait, 0.5f, c.fDamage, -2.0f, 600.0f);
        params.WriteFormat("ssi", "", "", -1);
        params.WriteFormat("ifb", 3, -2.0f, 1);
        pTrap->SetScenarioParams(params);
        EXPECT_FLOAT_EQ(pTrap->m_fActivationWaitTime, c.fExpectedWait);
        EXPECT_FLOAT_EQ(pTrap->GetInitialDelay(), c.bOverride ? 0.5f : 1.0f);
        EXPECT_FLOAT_EQ(pStream->m_DamageInfo.m_fDamage, c.fExpectedDamage);
        // An overridden damage also replaces the hacked first hit, which otherwise stays at 10. A
        // damage of 0 counts as an override, so the third case expects 0 here.
        EXPECT_FLOAT_EQ(pStream->m_fHackedFirstHitDamage, c.bOverride && c.fDamage > -2.0f ? c.fDamage : 10.0f);
        EXPECT_FLOAT_EQ(pStream->m_fDuration, 2.0f);  // -2 keeps it
        EXPECT_FLOAT_EQ(pStream->GetLength(), c.bOverride ? 600.0f : 400.0f);
        EXPECT_EQ(pTrap->m_iBurstNumRounds, c.bOverride ? 3 : -1);
        // The burst interval was given as -2, so it keeps its -1 even where the round count beside
        // it changes to 3.
        EXPECT_FLOAT_EQ(pTrap->m_fBurstTimeBetweenRounds, -1.0f);
        EXPECT_EQ(pStream->m_bSweptTest, c.bOverride);
        m_pManager->DestroyEntity(pTrap->GetOwner());
        m_pManager->DestroyPendingEntities();
    }
    // A replaced negative wait: the trap never fires by itself.
    CThrowerTrapComponent* pTrap = Trap("Trap02");
    Projectile(pTrap);
    ClassParams(pTrap, 1.0f, 0.0f);
    CRntFile params;
    params.WriteFormat("bffff", 1, -1.5f, 0.0f, -2.0f, -2.0f);
    pTrap->SetScenarioParams(params);
    pTrap->PreBeginPlay();
    // With the class's wait of 1 these ten updates would fire ten times, so the empty log shows
    // that -1.5 took its place.
    for (int32_t i = 0; i < 10; ++i) pTrap->Update(1.0f);
    EXPECT_EQ(Log(), "");
}

TEST_F(ThrowerTrapTest, EachActivationShootsOneNamedProjectileWithTheTrapsFlight) {
    CCharClass* pBolt = test_support::LoadClassSource(
        "class Bolt\ncomponent MOVEMENT CThrowingWeaponMovement 10 0\ncomponent FACTION CFactionComponent 0 0\n");
    ASSERT_NE(pBolt, nullptr);
    ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("Bolt"), pBolt));
    // Turned a quarter about y: (0, 0, 1) becomes +x.
    CThrowerTrapComponent* pTrap = Trap("T", CVector3D(100.0f, 50.0f, 0.0f), CVector3D(0.0f, 1.5707964f, 0.0f));
    Add<CFactionComponent>(pTrap->GetOwner(), "FACTION")->SetFaction(CRntString("Enemies"));
    // The faction component was added after the trap was made, so the trap has to look up its
    // siblings again before a shot can take over the faction.
    pTrap->BindSiblings();
    CThrowerTrapProjectile* pProjectile = Projectile(pTrap, "Bolt");
    ASSERT_NE(pProjectile, nullptr);
    ClassParams(pTrap, 1.0f, 0.0f);
    pTrap->PreBeginPlay();
    // The names go up by two because the spawn counter advances twice for each shot; after three
    // shots it stands at 6.
    for (const char* szName : {"Projectile_T_1", "Projectile_T_3", "Projectile_T_5"}) {
        SCOPED_TRACE(szName);
        pTrap->Update(1.0f);
        EXPECT_EQ(Log(), "OnWeaponActivated T;OnWeaponDeactivated T;");
        EXPECT_FALSE(pProjectile->IsActive());
        CEntity* pShot = m_pManager->FindEntity(CRntString(szName));
        ASSERT_NE(pShot, nullptr);
        EXPECT_EQ(pShot->GetScenario(), m_pScenario);
        // The trap stands at x = 100 and faces +x after its turn, so the shot starts 50 units
        // ahead of it and y and z stay the same.
        EXPECT_NEAR(pShot->GetPosition().x, 150.0f, 1e-3f);
        EXPECT_NEAR(pShot->GetPosition().y, 50.0f, 1e-3f);
        EXPECT_NEAR(pShot->GetPosition().z, 0.0f, 1e-3f);
        EXPECT_STREQ(CFactionComponent::Of(pShot)->GetFactionName().CStr(), "Enemies");
        CThrowingWeaponMovement* pMovement = CThrowingWeaponMovement::Of(pShot);
        ASSERT_NE(pMovement, nullptr);
        EXPECT_EQ(pMovement->GetThrower(), pTrap->GetOwner());
        EXPECT_NEAR(pMovement->m_vVelocity.x, 800.0f, 1e-2f);
        EXPECT_FLOAT_EQ(pMovement->m_fLifeTime, 3.0f);
        EXPECT_FLOAT_EQ(pMovement->m_fMass, 10.0f);
        EXPECT_FALSE(pMovement->m_bApplyGravity);
        EXPECT_EQ(pMovement->m_vSpin.z, 100.0f);
        EXPECT_FLOAT_EQ(pMovement->m_DamageInfo.m_fDamage, 5.0f);
        EXPECT_EQ(pMovement->m_DamageInfo.m_iStrength, 2);
        EXPECT_TRUE(pMovement->m_DamageInfo.m_bUnbreakable);
        m_pScenario->RemoveEntity(pShot);
    }
    EXPECT_EQ(pProjectile->m_iSpawnCounter, 6);
}

TEST_F(ThrowerTrapTest, TheProjectileMessagesReachOnlyAProjectileWeapon) {
    CThrowerTrapComponent* pTrap = Trap("Trap01");
    CThrowerTrapProjectile* pProjectile = Projectile(pTrap);
    CRntFile speed;
    speed.WriteFormat("f", 250.0f);
    CRntFile gravity;
    gravity.WriteFormat("fff", 1.0f, -50.0f, 2.0f);
    CRntFile flag;
    flag.WriteFormat("b", 1);
    // One record serves both messages, since each reads a single float, so the speed and the life
    // time both become 250.
    for (const char* szName : {"SetProjectileInitSpeed", "SetProjectileTTL"}) EXPECT_EQ(Send(pTrap, szName, speed), 1);
    EXPECT_EQ(Send(pTrap, "SetProjectileGravity", gravity), 1);
    EXPECT_EQ(Send(pTrap, "SetProjectileIgnoreReaction", flag), 1);
    EXPECT_FLOAT_EQ(pProjectile->m_fInitialSpeed, 250.0f);
    EXPECT_FLOAT_EQ(pProjectile->m_fTimeToLive, 250.0f);
    EXPECT_FLOAT_EQ(pProjectile->m_vGravity.y, -50.0f);
    EXPECT_TRUE(pProjectile->m_DamageInfo.m_bNoReaction);
    // The stream's messages leave a projectile as it is; the countdown answers a query.
    CRntFile sound;
    sound.WriteFormat("bff", 1, 10.0f, 20.0f);
    EXPECT_EQ(Send(pTrap, "SetStreamSoundParams", sound), 1);
    pTrap->SetCountdown(2.5f);
    // The answer to a query comes back in the message's own parameters, which have to be read from
    // the start.
    SComponentMessage query(CRntString("THROWERTRAP"), CRntString("GetActivationWaitTimeLeft"), E_MESSAGE_QUERY);
    EXPECT_EQ(pTrap->OnMessage(query), 1);
    float fLeft = 0.0f;
    query.m_Parameters.ReadFormatFromStart("f", &fLeft);
    EXPECT_FLOAT_EQ(fLeft, 2.5f);
    // An inactive weapon: AddTime goes to the countdown.
    CRntFile time;
    time.WriteFormat("f", 1.5f);
    EXPECT_EQ(Send(pTrap, "AddTime", time), 1);
    // 2.5 + 1.5 = 4.0.
    EXPECT_FLOAT_EQ(pTrap->GetCountdown(), 4.0f);
    // A second SetWeapon replaces the weapon.
    Stream(pTrap, 1.0f, 1.0f, 0.0f, 100.0f);
    // The projectile weapon is gone after this replacement, so pProjectile must not be used any
    // more.
    EXPECT_EQ(pTrap->GetWeapon()->GetKind(), CThrowerTrapWeapon::E_KIND_STREAM);
}

TEST_F(ThrowerTrapTest, AGroupRunsItsTrapsOnlyWhileThePlayerIsInItsBox) {
    CEntity* pGroupEntity = Make("GroupA", CVector3D(1000.0f, 0.0f, 0.0f));
    auto* pGroup = Add<CThrowerTrapGroupComponent>(pGroupEntity, "THROWERTRAPGROUP");
    CRntFile box;
    // After the flag and the offset the sizes come as width, depth and height, so 50 is the extent
    // in z and 100 the one in y.
    box.WriteFormat("bffffff", 1, 0.0f, 0.0f, 0.0f, 200.0f, 50.0f, 100.0f);
    pGroup->SetScenarioParams(box);
    // 200 wide, 100 high, 50 deep.
    EXPECT_EQ(pGroup->GetBoxMax() - pGroup->GetBoxMin(), CVector3D(200.0f, 100.0f, 50.0f));

    CThrowerTrapComponent* pTrap = Trap("Trap01", CVector3D(1000.0f, 0.0f, 0.0f));
    Projectile(pTrap);
    ClassParams(pTrap, 1.0f, 0.0f);
    CRntFile params;
    // The override flag is 0, so the wait of 0 is ignored and the class's 1.0 stays. The group's
    // name, the second string of the next write, is used regardless of the flag.
    params.WriteFormat("bffff", 0, 0.0f, 0.0f, 0.0f, 0.0f);
    params.WriteFormat("fss", -2.0f, "", "GroupA");
    pTrap->SetScenarioParams(params);
    EXPECT_EQ(pTrap->GetGroupEntity(), pGroupEntity);
    // Joining hands the trap's updates to the group, so that it is not stepped twice in a frame,
    // and leaves it disabled until the player comes in. A trap that is already in the group is
    // refused.
    EXPECT_TRUE(pTrap->GetOwner()->IsUpdatedElsewhere());
    EXPECT_FALSE(pTrap->IsEnabled());
    EXPECT_FALSE(pGroup->AddTrap(pTrap->GetOwner()));
    pTrap->PreBeginPlay();

    // Outside: the trap neither counts nor fires.
    for (int32_t i = 0; i < 4; ++i) pGroup->Update(1.0f);
    EXPECT_EQ(Log(), "");
    EXPECT_FLOAT_EQ(pTrap->GetCountdown(), 1.0f);
    // Within its radius of the box's edge the player is inside.
    PlayerAt(CVector3D(1115.0f, 0.0f, 0.0f));
    // The box ends at x = 1100. At 1115 the player's radius still reaches it, at 1125 it does not.
    // This one update notices the player, enables the trap and steps it by the full second, so the
    // activation comes in the same call.
    pGroup->Update(1.0f);
    EXPECT_TRUE(pGroup->IsPlayerInside());
    EXPECT_TRUE(pTrap->IsEnabled());
    EXPECT_EQ(Log(), "OnWeaponActivated Trap01;OnWeaponDeactivated Trap01;");
    PlayerAt(CVector3D(1125.0f, 0.0f, 0.0f));
    pGroup->Update(1.0f);
    EXPECT_FALSE(pGroup->IsPlayerInside());
    EXPECT_FALSE(pTrap->IsEnabled());
    EXPECT_EQ(Log(), "");

    // A group switched off by the level disables its own entity; without a box record it is 10000 wide.
    CEntity* pOff = Make("GroupB", CVector3D());
    auto* pOffGroup = Add<CThrowerTrapGroupComponent>(pOff, "THROWERTRAPGROUP");
    CRntFile off;
    off.WriteFormat("b", 0);
    pOffGroup->SetScenarioParams(off);
    EXPECT_FALSE(pOffGroup->IsEnabled());
    EXPECT_FLOAT_EQ(pOffGroup->GetBoxMax().x - pOffGroup->GetBoxMin().x, 10000.0f);
}

TEST_F(ThrowerTrapTest, DisablingOrDisarmingStopsAFiringStreamAndRestartsTheCountdown) {
    CThrowerTrapComponent* pTrap = Trap("Trap01");
    CThrowerTrapStream* pStream = Stream(pTrap, 10.0f, 5.0f, 0.0f, 100.0f);
    ClassParams(pTrap, 1.0f, 0.5f);
    pTrap->PreBeginPlay();
    // The wait of 1.0 and the initial delay of 0.5 run out in one step. The stream lasts 5 s, so
    // it is still firing when the trap is disabled.
    pTrap->Update(1.5f);
    EXPECT_TRUE(pStream->IsActive());
    EXPECT_EQ(Log(), "OnWeaponActivated Trap01;");
    pTrap->SetEnabled(false);
    EXPECT_FALSE(pStream->IsActive());
    EXPECT_EQ(Log(), "OnWeaponDeactivated Trap01;");
    // The restart includes the initial delay again, 1.0 + 0.5, unlike the count after a normal
    // activation, which uses the wait alone.
    EXPECT_FLOAT_EQ(pTrap->GetCountdown(), 1.5f);
    pTrap->SetEnabled(true);
    pTrap->Update(1.5f);
    EXPECT_TRUE(pStream->IsActive());
    pTrap->SetActivated(false);
    EXPECT_FALSE(pStream->IsActive());
    EXPECT_FALSE(pTrap->IsActivated());
    // Drops the events of the second firing and its stop, so the next check sees just the 5 s that
    // follow. They are longer than the countdown, so a trap that was still armed would have fired.
    Log();
    pTrap->Update(5.0f);
    EXPECT_EQ(Log(), "");
    // The pooled reuse arms it again.
    pTrap->Reset();
    EXPECT_TRUE(pTrap->IsActivated());
}

}  // namespace
