// The necromancer's seal ring: its ring sets and bounds, the strikes judged by the
// target's previous and current positions, the trap's success and failure, the
// blackboard parameters and the enable hook.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "base/math/Box.h"
#include "game/components/enemies/necromancer/NecromancerSealRingComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/script/SScriptCallArgs.h"
#include "tests/game/components/enemies/necromancer/NecromancerTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Checks the seal ring component on a boss from the shared necromancer world. Parameters are
// written to the SEALRING section of the AI's blackboard and taken over by ApplySealRingParams,
// which clears most of them as it reads, so each new trap has to write its own again. Update then
// turns the rings, strikes a target caught in a band and decides the trap, putting success or fail
// back into the same section and calling the script. Strikes depend on the target's previous
// position as well as the current one, so tests set both.
constexpr float kPi = std::numbers::pi_v<float>;

// A point at the radius and angle (radians, counter-clockwise from +x) around the origin.
CVector3D Polar(float fRadius, float fAngle) {
    return CVector3D(fRadius * std::cos(fAngle), fRadius * std::sin(fAngle), 0.0f);
}

class NecromancerSealRingTest : public NecromancerWorld {
protected:
    void SetUp() override {
        NecromancerWorld::SetUp();
        Boss(0.0f);
        m_pRing = Add<CNecromancerSealRingComponent>(m_pBoss, "SEAL_RING");
        m_pRing->Initialize();
        // Binding waits until the ring is on the boss, so that the AI can find it; the last test
        // reads it through GetSealRing.
        for (CComponent* pComponent : m_pBoss->GetComponents()) pComponent->BindSiblings();
        // Drops what the setup logged, because some tests compare the whole log.
        ClearCalls();
    }

    CBlackboard& Board() { return m_pAI->GetBlackboard(); }
    bool Flag(const char* pName) {
        bool bValue = false;
        CBlackboard::CSection* pSection = Board().GetSection(CRntString("SEALRING"));
        // A missing section, a missing value and a stored false all read as false.
        return pSection != nullptr && pSection->GetBool(CRntString(pName), bValue) && bValue;
    }
    // Sets the previous position along with the current one, so the next update sees a target
    // standing still and not one that crossed bands on its way from the old place.
    void PlacePlayer(const CVector3D& vPosition) {
        m_pPlayer->StorePosition(vPosition);
        m_pRing->SetPrevTargetPos(vPosition);
    }

    CNecromancerSealRingComponent* m_pRing = nullptr;
};

TEST_F(NecromancerSealRingTest, StartsDisabledWithTheDefaultSetAndItsBounds) {
    EXPECT_FALSE(m_pRing->IsEnabled());
    ASSERT_EQ(m_pRing->GetRings().GetCount(), 3u);
    // The default bands join without a space between them, 300 to 500, 500 to 700 and 700 to 900,
    // and neighbours turn in opposite directions.
    const struct {
        float inner, outer, speed;
        uint32_t holes;
    } kRows[] = {{300.0f, 500.0f, -0.5f, 2}, {500.0f, 700.0f, 0.5f, 2}, {700.0f, 900.0f, -0.5f, 4}};
    for (uint32_t i = 0; i < 3; ++i) {
        const SSealRing& ring = m_pRing->GetRings()[i];
        EXPECT_EQ(ring.m_fInnerRadius, kRows[i].inner) << i;
        EXPECT_EQ(ring.m_fOuterRadius, kRows[i].outer) << i;
        EXPECT_EQ(ring.m_fAngularSpeed, kRows[i].speed) << i;
        EXPECT_EQ(ring.m_Holes.GetCount(), kRows[i].holes) << i;
    }
    // 1000 sideways and downward, 800 upward.
    m_pRing->SetCentre(CVector3D(100.0f, 50.0f, 0.0f));
    // The box moves with the centre at (100, 50): x runs from 100 - 1000 to 100 + 1000, and y from
    // 50 - 1000 to 50 + 800. Its size does not follow the outermost radius, which is 900.
    const base::math::CBox box = m_pRing->GetBounds();
    EXPECT_FLOAT_EQ(box.m_vMin.x, -900.0f);
    EXPECT_FLOAT_EQ(box.m_vMax.x, 1100.0f);
    EXPECT_FLOAT_EQ(box.m_vMin.y, -950.0f);
    EXPECT_FLOAT_EQ(box.m_vMax.y, 850.0f);
    EXPECT_FLOAT_EQ(box.m_vMin.z, -1000.0f);
    EXPECT_FLOAT_EQ(box.m_vMax.z, 1000.0f);
}

// The order of the cases matters, as each unnamed type comes after a named one. "somethingelse"
// still shows the two rings of "withreaper", and the empty type still shows the three of
// "withoutreaper", so the set is kept and not put back to a default.
TEST_F(NecromancerSealRingTest, TheTypeSwapsTheSetOnlyForTheTwoNamedSets) {
    const struct {
        const char* type;
        uint32_t rings;
        float outerOfLast;
    } kCases[] = {
        {"withreaper", 2, 600.0f}, {"somethingelse", 2, 600.0f}, {"withoutreaper", 3, 900.0f}, {"", 3, 900.0f}};
    for (const auto& c : kCases) {
        Board().SetString(CRntString("SEALRING"), CRntString("type"), c.type);
        m_pRing->ApplySealRingParams();
        // The type's text is taken over even when it names no set and the rings stay as they are.
        EXPECT_EQ(std::string(m_pRing->GetRingType().CStr()), c.type);
        ASSERT_EQ(m_pRing->GetRings().GetCount(), c.rings) << c.type;
        EXPECT_EQ(m_pRing->GetRings()[c.rings - 1].m_fOuterRadius, c.outerOfLast) << c.type;
    }
    // "withoutreaper" starts its second ring turned by pi/16.
    EXPECT_FLOAT_EQ(m_pRing->GetRings()[1].m_fAngle, kPi / 16.0f);
}

TEST_F(NecromancerSealRingTest, ParametersAreConsumedAndAbsentOnesKeepTheirValues) {
    const CRntString sSection("SEALRING");
    Board().SetString(sSection, CRntString("success_callback"), "CurrentScenario.OnRingWon");
    Board().SetFloat(sSection, CRntString("success_dist"), 500.0f);
    Board().SetBool(sSection, CRntString("fail_if_not_crazy"), true);
    Board().SetFloat(sSection, CRntString("fail_time"), 4.0f);
    m_pRing->ApplySealRingParams();
    EXPECT_EQ(std::string(m_pRing->GetSuccessCallback().CStr()), "CurrentScenario.OnRingWon");
    EXPECT_EQ(m_pRing->GetSuccessDist(), 500.0f);
    EXPECT_TRUE(m_pRing->GetFailIfNotCrazy());
    EXPECT_EQ(m_pRing->GetFailTime(), 4.0f);
    CBlackboard::CSection* pSection = Board().GetSection(sSection);
    ASSERT_NE(pSection, nullptr);
    // Starts non-empty, so that finding it empty proves the cleared text was really read from the
    // board.
    CRntString sText("x");
    float fValue = 0.0f;
    EXPECT_TRUE(pSection->GetString(CRntString("success_callback"), sText));
    EXPECT_TRUE(sText.IsEmpty());
    EXPECT_TRUE(pSection->GetFloat(CRntString("success_dist"), fValue));
    // A consumed distance is put back as -1, which the second read below then takes over as the
    // component's value.
    EXPECT_EQ(fValue, -1.0f);
    // The empty text written over the flag is refused (a value keeps its letter): the flag stays.
    bool bFlag = false;
    EXPECT_TRUE(pSection->GetBool(CRntString("fail_if_not_crazy"), bFlag));
    EXPECT_TRUE(bFlag);

    // A second read: the consumed values are read again as their cleared forms, the flag as it stands.
    m_pRing->ApplySealRingParams();
    EXPECT_TRUE(m_pRing->GetSuccessCallback().IsEmpty());
    EXPECT_EQ(m_pRing->GetSuccessDist(), -1.0f);
    EXPECT_TRUE(m_pRing->GetFailIfNotCrazy());
    EXPECT_EQ(m_pRing->GetFailTime(), -1.0f);
}

// A strike needs a target inside the band or crossing its edge between two frames, in a direction
// that is not a gap. The gap is judged by the previous position alone: moving from angle 0.1 to
// straight up is spared, while the reverse move is struck.
TEST_F(NecromancerSealRingTest, HitTestJudgesTheBandAndTheGapsByTheTargetsPositions) {
    SSealRing band;
    band.m_fInnerRadius = 300.0f;
    band.m_fOuterRadius = 500.0f;
    band.m_Holes.PushBack(SSealRingHole{0.0f, kPi / 8.0f});
    // Copied after the hole is added, since a ring without holes does not strike at all, as the
    // last case shows. With both radii at 400 the band has no width, so only a step across 400 can
    // strike: 350 to 450 does, 350 to 380 does not.
    SSealRing line = band;
    line.m_fInnerRadius = line.m_fOuterRadius = 400.0f;
    SSealRing noHoles = band;
    noHoles.m_Holes.Resize(0);
    // Straight up, a quarter turn away from the hole at angle 0 and so well clear of it.
    const float fUp = kPi / 2.0f;
    const struct {
        const char* what;
        const SSealRing* ring;
        CVector3D prev, now;
        bool strike;
    } kCases[] = {
        {"standing in the band", &band, Polar(400.0f, fUp), Polar(400.0f, fUp), true},
        {"coming in across the outer edge", &band, Polar(600.0f, fUp), Polar(450.0f, fUp), true},
        {"going out across the inner edge", &band, Polar(250.0f, fUp), Polar(350.0f, fUp), true},
        {"jumping over the band: in across the outer edge", &band, Polar(600.0f, fUp), Polar(200.0f, fUp), true},
        {"outside the band", &band, Polar(700.0f, fUp), Polar(650.0f, fUp), false},
        {"inside the inner edge", &band, Polar(100.0f, fUp), Polar(200.0f, fUp), false},
        {"in the gap, by the previous position", &band, Polar(400.0f, 0.1f), Polar(400.0f, fUp), false},
        {"leaving the gap's direction", &band, Polar(400.0f, fUp), Polar(400.0f, 0.1f), true},
        {"crossing a line outward", &line, Polar(350.0f, fUp), Polar(450.0f, fUp), true},
        {"crossing a line inward", &line, Polar(450.0f, fUp), Polar(350.0f, fUp), true},
        {"standing by a line", &line, Polar(350.0f, fUp), Polar(380.0f, fUp), false},
        {"a ring without holes", &noHoles, Polar(400.0f, fUp), Polar(400.0f, fUp), false},
    };
    // HitTest measures from the ring's centre, and Polar gives its points around the origin, so
    // the two have to coincide.
    m_pRing->SetCentre(CVector3D());
    for (const auto& c : kCases) {
        m_pRing->SetPrevTargetPos(c.prev);
        EXPECT_EQ(m_pRing->HitTest(*c.ring, c.now), c.strike) << c.what;
    }
    // The gap turns with the ring.
    band.m_fAngle = fUp;
    // The same standing position was struck in the first case. With the ring turned by a quarter,
    // the hole at 0 now points straight up and spares it.
    m_pRing->SetPrevTargetPos(Polar(400.0f, fUp));
    EXPECT_FALSE(m_pRing->HitTest(band, Polar(400.0f, fUp)));
}

TEST_F(NecromancerSealRingTest, ATargetStandingInABandIsKnockedBackEveryFrameWithoutHarm) {
    m_pRing->SetEnabled(true);
    PlacePlayer(Polar(400.0f, kPi / 2.0f));
    // The target is not moved by the hits, so it stays in the 300 to 500 band and each of the
    // three frames adds one more.
    for (int i = 0; i < 3; ++i) m_pRing->Update(1.0f / 60.0f);
    ASSERT_EQ(m_pPlayerLife->m_Hits.size(), 3u);
    const CLifeComponent::SDamageInfo& hit = m_pPlayerLife->m_Hits.back();
    EXPECT_EQ(hit.m_fDamage, 0.0f);
    EXPECT_EQ(hit.m_iStrength, 2);
    EXPECT_TRUE(hit.m_bUnbreakable);
    EXPECT_TRUE(hit.m_bNoDamage);
    EXPECT_EQ(hit.m_pAttacker, m_pBoss);
    // The rings turned by their speeds.
    EXPECT_NEAR(m_pRing->GetRings()[0].m_fAngle, -0.5f * 3.0f / 60.0f, 1e-5f);
    EXPECT_NEAR(m_pRing->GetRings()[1].m_fAngle, 0.5f * 3.0f / 60.0f, 1e-5f);
}

TEST_F(NecromancerSealRingTest, SuccessNeedsTheTargetStrictlyWithinTheRadiusPastTheDelay) {
    const CRntString sSection("SEALRING");
    // The miss at exactly 500 comes first: neither the log nor the flag is cleared between the
    // rounds, so a success before it would be found again.
    for (const auto& c : {std::pair{500.0f, false}, std::pair{499.0f, true}}) {
        // Written anew in each round, because applying the parameters consumes them.
        Board().SetString(sSection, CRntString("success_callback"), "CurrentScenario.OnRingWon");
        Board().SetFloat(sSection, CRntString("success_dist"), 500.0f);
        m_pRing->ApplySealRingParams();
        PlacePlayer(CVector3D(c.first, 0.0f, 0.0f));
        // Long enough to pass the delay. SetEnabled is not called in this test; Update judges the
        // trap all the same.
        m_pRing->Update(0.31f);
        EXPECT_EQ(Calls().find("CurrentScenario.OnRingWon:Boss01") != std::string::npos, c.second) << c.first;
        EXPECT_EQ(Flag("success"), c.second) << c.first;
    }
    // The time is never reset: a later trap succeeds in its first frame within the radius.
    ClearCalls();
    Board().SetFloat(sSection, CRntString("success_dist"), 300.0f);
    Board().SetString(sSection, CRntString("success_callback"), "CurrentScenario.OnRingWon");
    m_pRing->ApplySealRingParams();
    PlacePlayer(CVector3D(100.0f, 0.0f, 0.0f));
    m_pRing->Update(0.01f);
    EXPECT_NE(Calls().find("CurrentScenario.OnRingWon"), std::string::npos);
}

TEST_F(NecromancerSealRingTest, FailureComesOnTimeOrWhenTheBossIsNotCrazyAndNeverWhileNear) {
    const CRntString sSection("SEALRING");
    Board().SetString(sSection, CRntString("fail_callback"), "CurrentScenario.OnRingLost");
    Board().SetFloat(sSection, CRntString("fail_time"), 1.0f);
    Board().SetString(sSection, CRntString("success_callback"), "CurrentScenario.OnRingWon");
    Board().SetFloat(sSection, CRntString("success_dist"), 200.0f);
    m_pRing->ApplySealRingParams();
    // Near the boss the timer stands still.
    PlacePlayer(CVector3D(100.0f, 0.0f, 0.0f));
    m_pRing->Update(0.25f);
    EXPECT_EQ(m_pRing->GetFailTime(), 1.0f);
    // Out of the 200 radius the timer runs: the first 0.6 leaves 0.4 of the full second, and the
    // next 0.6 uses it up. The time then reads -1, its cleared form.
    PlacePlayer(CVector3D(1500.0f, 0.0f, 0.0f));
    m_pRing->Update(0.6f);
    EXPECT_FALSE(Flag("fail"));
    m_pRing->Update(0.6f);
    EXPECT_TRUE(Flag("fail"));
    EXPECT_EQ(m_pRing->GetFailTime(), -1.0f);
    EXPECT_NE(Calls().find("CurrentScenario.OnRingLost:Boss01"), std::string::npos);

    // The boss is alive, not crazy: a trap asking for it fails at once with time left.
    Board().SetBool(sSection, CRntString("fail"), false);
    Board().SetString(sSection, CRntString("fail_callback"), "CurrentScenario.OnRingLost");
    Board().SetBool(sSection, CRntString("fail_if_not_crazy"), true);
    // Only 0.2 s pass below, so this failure cannot come from the timer.
    Board().SetFloat(sSection, CRntString("fail_time"), 10.0f);
    m_pRing->ApplySealRingParams();
    ClearCalls();
    // While the boss is crazy the trap goes on; the first update after it is back to alive ends
    // it.
    m_pLife->ForceState(CLifeComponent::E_LIFE_CRAZY);
    m_pRing->Update(0.1f);
    EXPECT_FALSE(Flag("fail"));
    m_pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    m_pRing->Update(0.1f);
    EXPECT_TRUE(Flag("fail"));
    EXPECT_NE(Calls().find("CurrentScenario.OnRingLost:Boss01"), std::string::npos);
}

// Only a real change reaches the script: the second enable adds nothing to the log. Enabling also
// takes the player's x of 321 as the previous position, so the first frame does not measure a step
// from some older place.
TEST_F(NecromancerSealRingTest, EnablingTwiceTellsTheScriptOnceAndDisablingRestoresTheDefaultAction) {
    m_pPlayer->StorePosition(CVector3D(321.0f, 0.0f, 0.0f));
    m_pRing->SetEnabled(true);
    m_pRing->SetEnabled(true);
    EXPECT_EQ(Calls(), "OnSealRingSetEnabled:Boss01,true");
    EXPECT_FLOAT_EQ(m_pRing->GetPrevTargetPos().x, 321.0f);
    // Another action has to be playing, or the return to "relax" on disabling would not show.
    Play("teleportend");
    m_pRing->SetEnabled(false);
    EXPECT_EQ(Action(), "relax");
    EXPECT_EQ(Calls(), "OnSealRingSetEnabled:Boss01,true;OnSealRingSetEnabled:Boss01,false");
}

TEST_F(NecromancerSealRingTest, TheBossBoundsTakeTheRingsWhileASealRingActionPlays) {
    base::math::CBox plain;
    m_pDefinition->GetEntityBounds(m_pBoss, plain);
    EXPECT_LT(plain.m_vMax.x, 1000.0f);
    // The ring is not enabled here; the action being played is what widens the bounds. The boss
    // stands at 0, so the ring's 1000 to each side and 800 upward show directly.
    Play("sealringreaperinit");
    base::math::CBox widened;
    m_pDefinition->GetEntityBounds(m_pBoss, widened);
    EXPECT_LE(widened.m_vMin.x, -1000.0f);
    EXPECT_GE(widened.m_vMax.x, 1000.0f);
    EXPECT_GE(widened.m_vMax.y, 800.0f);
}

TEST_F(NecromancerSealRingTest, TheAiScriptMethodAppliesTheParameters) {
    Board().SetString(CRntString("SEALRING"), CRntString("type"), "withreaper");
    ASSERT_NE(m_pAI->GetSealRing(), nullptr);
    EXPECT_EQ(m_pAI->GetSealRing(), m_pRing);
    CScriptMethodResults results(L);
    SScriptCallArgs args;
    // Empty letters are the format this method accepts; the AI's own tests show it answering false
    // to "f".
    args.m_szLetters[0] = '\0';
    EXPECT_TRUE(m_pAI->CallScriptMethod(CRntString("ApplySealRingParams"), &args, results));
    // The default set has three rings, so two prove that the parameters reached the component and
    // that the call did more than answer true.
    EXPECT_EQ(m_pRing->GetRings().GetCount(), 2u);
}

}  // namespace
