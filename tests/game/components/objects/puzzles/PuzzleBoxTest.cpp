// Puzzle boxes: the parameters and the trigger's set-up, the fire box's burning
// at any frame rate, the blocked test through a ledge, and the magnet's pull.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "base/mem/Memory.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/core/types/TypeRegistry.h"
#include "tests/game/components/objects/puzzles/PuzzleTestWorld.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The standing hero: "Ignore Damage" keyed on frames 10 to 19 of "relax".
const char* const kHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Ignore Damage"
range 10 19
)";

// A floor at y 0 and (optionally) a ledge at y 150 over the box from x -100 to 100.
std::string Floor(bool bLedge) {
    // These four vertices are numbered 0 to 3, and whatever text follows them counts on from 4.
    // That is why the ledge below and the wall of the last test start their polygons at vertex 4.
    std::string s = R"(
vertex -1000 0 -1000
vertex -1000 0 1000
vertex 1000 0 -1000
vertex 1000 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
)";
    if (bLedge) {
        // The ledge's polygons name vertices 4 to 7, so this text has to come after the floor's
        // four. Put first, the same indices would pick other corners.
        s += R"(
vertex -100 150 -100
vertex -100 150 100
vertex 100 150 -100
vertex 100 150 100
polygon 4 5 6 Ledge ""
polygon 6 5 7 Ledge ""
)";
    }
    return s;
}

// Shared by the fire, parameter and magnet tests. MakeHero sets m_pLife, and Burnt reads the hits
// gathered there, so a test has to make the hero before it asks what burnt.
class PuzzleBox : public PuzzleWorld {
protected:
    // The hero with a test life of 100 standing at the point.
    CTestEntity* MakeHero(const CVector3D& vAt) {
        SParts parts;
        parts.m_pClassSource = kHeroClass;
        parts.m_bModel = false;
        CTestEntity* pHero = MakeEntity("Hero", parts);
        pHero->StorePosition(vAt);
        m_pLife = static_cast<CTestLife*>(AddComponent(pHero, "CTestLife", "LIFE"));
        m_pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
        m_pLife->ForceLife(100.0f, 100.0f);
        // The action has to be playing for its "Ignore Damage" track to count;
        // IgnoreDamageSparesThatFrame then moves the time within it.
        Play(pHero, "relax");
        return pHero;
    }
    // The sum runs over whatever hits have gathered since the last clear, so a test that measures
    // one period clears m_Hits first.
    float Burnt() const {
        float fSum = 0.0f;
        for (const CLifeComponent::SDamageInfo& hit : m_pLife->m_Hits) fSum += hit.m_fDamage;
        return fSum;
    }
    // Asks the box the way a message does: the name goes in through the parameters and the answer
    // comes back in the same parameters, one byte long. The size check catches an answer appended
    // after the name.
    bool AnswersBlocked(CPuzzleBoxComponent* pBox, const char* szName) {
        SComponentMessage message(CRntString("PUZZLEBOX"), CRntString("IsThereCollisionToEntity"), E_MESSAGE_QUERY);
        message.m_Parameters.WriteFormat("s", szName);
        EXPECT_EQ(pBox->OnMessage(message), E_MESSAGE_HANDLED);
        EXPECT_EQ(message.m_Parameters.GetSize(), 1u) << "the name gives way to the answer";
        // Starts at 2, which is neither answer. If the read stored nothing, the result would count
        // as blocked and fail the tests that expect false.
        uint8_t uAnswer = 2;
        message.m_Parameters.ReadFormatFromStart("b", &uAnswer);
        return uAnswer != 0;
    }

    CTestLife* m_pLife = nullptr;
};

TEST_F(PuzzleBox, ParametersSetTheKindTheAreaAndTheTriggersFlags) {
    MakeScenario(Floor(false));
    // The area begins at the box's top: with a box 100 high and an area 200 high the trigger spans
    // y 100 to 300, so its centre is offset by 100 + 200 / 2 = 200. Width and depth stay those of
    // the box, 100 and 80.
    CPuzzleBoxComponent* pFire = MakeBox("BoxA", "fire", CVector3D(0, 0, 0), CVector3D(100, 100, 80), 200.0f);
    ASSERT_NE(pFire, nullptr);
    EXPECT_EQ(pFire->GetKind(), CPuzzleBoxComponent::E_BOX_FIRE) << "the name matches without letter case";
    CTriggerComponent* pTrigger = pFire->GetTrigger();
    EXPECT_EQ(pTrigger->GetOffset(), CVector3D(0, 200, 0));
    EXPECT_EQ(pTrigger->GetDimensions(), CVector3D(100, 200, 80));
    EXPECT_FALSE(pTrigger->IsTestAll());
    EXPECT_TRUE(pTrigger->IsCallingEntityScript());
    EXPECT_FALSE(pFire->BindSiblings()) << "no scenario collision";

    // The ignored actions, in order; toggle weapon, move and look stay free.
    const EInputAction aeExpected[] = {
        E_INPUT_ALTERNATIVE_ATTACK, E_INPUT_JUMP, E_INPUT_DARK_MAGIC, E_INPUT_LIGHT_MAGIC, E_INPUT_FIRST_WEAPON,
        E_INPUT_SECOND_WEAPON,      E_INPUT_USE,  E_INPUT_BLOCK,      E_INPUT_WIDE_ATTACK, E_INPUT_DIRECT_ATTACK};
    // The count is asserted before the loop, so a shorter list ends the test instead of being read
    // past its end.
    ASSERT_EQ(pFire->GetIgnoredActionCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pFire->GetIgnoredActions()[i], aeExpected[i]) << i;

    struct SCase {
        const char* szKind;
        int32_t iKind;
        bool bTestAll;
        bool bCallScript;
    };
    // The magnetic box tests all entities because it pulls other boxes, while air and fire call
    // the entity's script. "Metals" begins with a valid name and must still come out unknown, so a
    // match on the first letters alone would fail here.
    const SCase aCases[] = {
        {"Magnetic", CPuzzleBoxComponent::E_BOX_MAGNETIC, true, false},
        {"AIR", CPuzzleBoxComponent::E_BOX_AIR, false, true},
        {"Metal", CPuzzleBoxComponent::E_BOX_METAL, false, false},
        {"Metals", CPuzzleBoxComponent::E_BOX_UNKNOWN, false, false},
    };
    int i = 0;
    for (const SCase& c : aCases) {
        // Each box gets its own name, Box0 to Box3, because the registry keeps entities by name
        // and BoxA is already taken.
        const std::string sName = "Box" + std::to_string(i++);
        CPuzzleBoxComponent* pBox = MakeBox(sName.c_str(), c.szKind, CVector3D(0, 0, 0), CVector3D(10, 10, 10), 5);
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pBox->GetKind(), c.iKind) << c.szKind;
        EXPECT_EQ(pBox->GetTrigger()->IsTestAll(), c.bTestAll) << c.szKind;
        EXPECT_EQ(pBox->GetTrigger()->IsCallingEntityScript(), c.bCallScript) << c.szKind;
    }
}

TEST_F(PuzzleBox, WithoutATriggerTheBoxIsInert) {
    MakeScenario(Floor(true));
    SParts parts;
    parts.m_bAnimation = false;
    parts.m_bModel = false;
    // The box is put together by hand with no trigger component on its entity. Parameters are
    // still read and kept, so kind and height are checked as well as the lack of any effect.
    CTestEntity* pEntity = MakeEntity("BoxA", parts);
    pEntity->SetDimensions(CVector3D(100, 100, 100));
    auto* pBox = static_cast<CPuzzleBoxComponent*>(AddComponent(pEntity, "CPuzzleBoxComponent", "PUZZLEBOX"));
    ASSERT_NE(pBox, nullptr);
    EXPECT_FALSE(pBox->BindSiblings());
    base::file::CRntFile params;
    params.WriteFormat("s", "Fire");
    params.WriteFormat("f", 200.0f);
    // Writing leaves the position at the end, so the file is rewound for SetParams to read the
    // kind first and the height second.
    params.Seek(0, 0);
    pBox->SetParams(params);
    pBox->PreBeginPlay();
    EXPECT_EQ(pBox->GetKind(), CPuzzleBoxComponent::E_BOX_FIRE);
    EXPECT_EQ(pBox->GetAreaHeight(), 200.0f);
    CTestEntity* pHero = MakeHero(CVector3D(0, 150, 0));
    pBox->Update(1.0f / 30.0f);
    EXPECT_TRUE(m_pLife->m_Hits.empty());
    EXPECT_FALSE(pBox->IsThereCollisionToEntity(*pHero)) << "the ledge lies between, but there is no area";
    EXPECT_FALSE(AnswersBlocked(pBox, "Hero"));
    EXPECT_FALSE(AnswersBlocked(pBox, ""));
}

TEST_F(PuzzleBox, RegisteredMembersKeepTheirSpellingOrderAndDefaults) {
    const CType* pType = CPuzzleBoxComponent::GetStaticType();
    ASSERT_NE(pType, nullptr);
    const char* const aszNames[] = {"m_fFireDamagePerSecond", "m_fMagneticAttractionMaxImpuse",
                                    "m_fMagneticFriction",    "m_bAirLockInput",
                                    "m_fAirUpFriction",       "m_fAirUpImpulse",
                                    "m_fAirSideImpuse"};
    ASSERT_NE(pType->GetVariables(), nullptr);
    // Walks the list from its head and compares letter for letter, so renaming one of these
    // members or changing its place in the registration fails here.
    auto* e = pType->GetVariables()->GetHead();
    for (const char* szName : aszNames) {
        ASSERT_NE(e, nullptr) << szName;
        EXPECT_STREQ(e->GetKey().CStr(), szName);
        e = e->GetNext();
    }
    // Made through the type registry and never set up or given to an entity, so the values below
    // are the ones it is built with. As no entity owns it, the test deletes it.
    auto* pBox =
        CreateTypedObjectByName<CPuzzleBoxComponent>(CRntString("CPuzzleBoxComponent"), base::mem::E_ALLOC_LOGIC);
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(pBox->m_fFireDamagePerSecond, 5.0f);
    EXPECT_EQ(pBox->m_fMagneticAttractionMaxImpuse, 400.0f);
    EXPECT_EQ(pBox->m_fMagneticFriction, 5.0f);
    EXPECT_FALSE(pBox->m_bAirLockInput);
    EXPECT_EQ(pBox->m_fAirUpFriction, 30.0f);
    EXPECT_EQ(pBox->m_fAirUpImpulse, 44000.0f);
    EXPECT_EQ(pBox->m_fAirSideImpuse, 500.0f);
    EXPECT_EQ(pBox->GetKind(), CPuzzleBoxComponent::E_BOX_UNKNOWN);
    EXPECT_EQ(pBox->GetAreaHeight(), 0.0f);
    base::mem::Delete(pBox);
}

TEST_F(PuzzleBox, FireBurnsItsRatePerSecondAtAnyFrameRate) {
    MakeScenario(Floor(false));
    CPuzzleBoxComponent* pBox = MakeBox("BoxA", "Fire", CVector3D(0, 0, 0), CVector3D(100, 100, 100), 200.0f);
    CTestEntity* pHero = MakeHero(CVector3D(0, 100, 0));
    Enter(pBox, pHero);
    // One second is run at each rate with one hit per update. At 30 a second a hit is 5 / 30 =
    // 0.167, at 60 it is 5 / 60 = 0.083, and both add up to 5. The tolerance covers the rounding
    // of the float sum.
    for (int iRate : {30, 60}) {
        m_pLife->m_Hits.clear();
        for (int i = 0; i < iRate; ++i) pBox->Update(1.0f / float(iRate));
        ASSERT_EQ(m_pLife->m_Hits.size(), size_t(iRate));
        EXPECT_NEAR(Burnt(), 5.0f, 1e-4f) << iRate << " frames a second";
    }
    // The reference points into m_Hits, here the first hit of the 60 a second run, so all checks
    // on it have to come before the list is cleared again.
    const CLifeComponent::SDamageInfo& hit = m_pLife->m_Hits.front();
    EXPECT_EQ(hit.m_iDamageType, CLifeComponent::SDamageInfo::E_DAMAGE_FIRE);
    EXPECT_TRUE(hit.m_bUnbreakable);
    EXPECT_TRUE(hit.m_bNoReaction);
    EXPECT_TRUE(hit.m_bIgnoreRotateToInstigator);
    EXPECT_EQ(hit.m_iStrength, 0);
    EXPECT_EQ(hit.m_pAttacker, nullptr);
    EXPECT_EQ(hit.m_fMagicOnBlocked, hit.m_fDamage);

    // At 0 nobody burns.
    m_pLife->m_Hits.clear();
    // The list itself has to stay empty: a rate of 0 sends no hit at all, not a row of hits with 0
    // damage.
    pBox->m_fFireDamagePerSecond = 0.0f;
    for (int i = 0; i < 30; ++i) pBox->Update(1.0f / 30.0f);
    EXPECT_TRUE(m_pLife->m_Hits.empty());
}

TEST_F(PuzzleBox, IgnoreDamageSparesThatFrame) {
    MakeScenario(Floor(false));
    CPuzzleBoxComponent* pBox = MakeBox("BoxA", "Fire", CVector3D(0, 0, 0), CVector3D(100, 100, 100), 200.0f);
    CTestEntity* pHero = MakeHero(CVector3D(0, 100, 0));
    Enter(pBox, pHero);
    CAnimationComponent* pAnim = AnimationOf(pHero);
    // At 30 frames a second this is frame 12, inside the keyed range 10 to 19. The later 25 / 30 s
    // is frame 25, outside it, so the one hit found at the end comes from the second update.
    pAnim->SetActionTime(12.0f / 30.0f, false);
    pBox->Update(1.0f / 30.0f);
    EXPECT_TRUE(m_pLife->m_Hits.empty()) << "frame " << pAnim->GetCurrentFrame();
    pAnim->SetActionTime(25.0f / 30.0f, false);
    pBox->Update(1.0f / 30.0f);
    EXPECT_EQ(m_pLife->m_Hits.size(), 1u);
}

TEST_F(PuzzleBox, ALedgeBetweenTheTopAndThePlayerBlocksTheFireAndAnswersTrue) {
    // The hero stands at y 150 in both passes, above the box's top at y 100. The first pass has
    // nothing between and must burn, which shows that the ledge alone makes the difference in the
    // second.
    for (bool bLedge : {false, true}) {
        MakeScenario(Floor(bLedge));
        const std::string sBox = bLedge ? "BoxB" : "BoxA";
        CPuzzleBoxComponent* pBox = MakeBox(sBox.c_str(), "Fire", CVector3D(0, 0, 0), CVector3D(100, 100, 100), 200.0f);
        // The hero made in the first pass is used again, because MakeHero would add a second one
        // under the same name and point m_pLife at its life.
        CTestEntity* pHero = m_Registry.m_Entities.count("Hero")
                                 ? static_cast<CTestEntity*>(m_Registry.m_Entities["Hero"])
                                 : MakeHero(CVector3D(0, 150, 0));
        // The first pass leaves its hit behind, which would otherwise look like a burn through the
        // ledge.
        m_pLife->m_Hits.clear();
        Enter(pBox, pHero);
        pBox->Update(1.0f / 30.0f);
        EXPECT_EQ(m_pLife->m_Hits.empty(), bLedge) << "ledge " << bLedge;
        EXPECT_EQ(pBox->IsThereCollisionToEntity(*pHero), bLedge);
        EXPECT_EQ(AnswersBlocked(pBox, "Hero"), bLedge);
    }
    // An unknown name is not blocked.
    EXPECT_FALSE(AnswersBlocked(CPuzzleBoxComponent::Of(m_Registry.m_Entities["BoxB"]), "Nobody"));
}

class Magnet : public PuzzleBox {
protected:
    // A magnet 100 wide at the origin and a metal box 20 wide at x, inside the magnet's area.
    void Begin(float fX, const std::string& sExtra = "") {
        // Polygons in sExtra count their vertices from 4, after the floor's four.
        MakeScenario(Floor(false) + sExtra);
        m_pMagnet = MakeBox("Magnet", "Magnetic", CVector3D(0, 0, 0), CVector3D(100, 100, 100), 200.0f);
        // At y 100 the metal box stands level with the magnet's top, where the area begins, and an
        // fX within 50 of the centre keeps its middle inside the area's width.
        m_pMetal = MakeBox("MetalA", "Metal", CVector3D(fX, 100, 0), CVector3D(20, 20, 20), 50.0f);
        ASSERT_TRUE(m_pMagnet != nullptr && m_pMetal != nullptr);
        m_pEntity = m_pMetal->GetOwner();
        m_pMovement = MovementOf(m_pEntity);
        Enter(m_pMagnet, m_pEntity);
    }
    // One frame: the pull, then the box moved by the sideways speed.
    void Frame(float fStep) {
        // The movement component is not updated here, so the speed changes by the magnet's pull
        // alone and carries over from frame to frame. The pull sees the position before this
        // frame's move.
        m_pMagnet->Update(fStep);
        CVector3D v = m_pEntity->GetPosition();
        v.x += m_pMovement->GetImpulseVelocity().x * fStep;
        m_pEntity->StorePosition(v);
    }

    CPuzzleBoxComponent* m_pMagnet = nullptr;
    CPuzzleBoxComponent* m_pMetal = nullptr;
    CEntity* m_pEntity = nullptr;
    CMovementComponent* m_pMovement = nullptr;
};

TEST_F(Magnet, AMetalBoxComesToRestOnTheCentreLine) {
    Begin(30.0f);
    Frame(1.0f / 60.0f);
    EXPECT_LT(m_pMovement->GetImpulseVelocity().x, 0.0f) << "towards the magnet";
    // 600 frames of 1 / 60 s make 10 s. Position and speed are both checked, since a box merely
    // swinging through the centre would pass the first check with speed left.
    for (int i = 0; i < 600; ++i) Frame(1.0f / 60.0f);
    EXPECT_NEAR(m_pEntity->GetPosition().x, 0.0f, 1e-2f);
    EXPECT_NEAR(m_pMovement->GetImpulseVelocity().x, 0.0f, 1e-2f);
}

TEST_F(Magnet, NoPullAtTheCentreNorInAZeroStepAndNoneBeyondTheCentre) {
    Begin(0.0f);
    Frame(1.0f / 30.0f);
    EXPECT_EQ(m_pMovement->GetImpulseVelocity().x, 0.0f) << "dx 0";

    m_pEntity->StorePosition(CVector3D(30, 100, 0));
    // At x 30 a longer step would pull, so the speed of 0 comes from the step and not from the
    // position.
    m_pMagnet->Update(0.0f);
    EXPECT_EQ(m_pMovement->GetImpulseVelocity().x, 0.0f) << "a step of 0 s";

    // A strong pull is cut at the speed that reaches the centre in this step.
    m_pEntity->StorePosition(CVector3D(1, 100, 0));
    m_pMagnet->m_fMagneticAttractionMaxImpuse = 1e6f;
    m_pMagnet->Update(0.1f);
    // The box is 1 to the right and the step is 0.1 s, so 1 / 0.1 = 10 just reaches the centre,
    // and it is negative because the way there is to the left. A faster speed would overshoot.
    EXPECT_FLOAT_EQ(m_pMovement->GetImpulseVelocity().x, -10.0f);
}

TEST_F(Magnet, ABoxInUseIsNotPulled) {
    Begin(30.0f);
    auto* pSmart = CSmartObjectComponent::From(AddComponent(m_pEntity, "CSmartObjectComponent", "SMARTOBJECT"));
    ASSERT_NE(pSmart, nullptr);
    // The smart object joined the entity after the box was made, so the siblings are bound again
    // for the box to find it.
    m_pMetal->BindSiblings();
    pSmart->SetUserName(CRntString("Hero"));
    m_pMagnet->Update(1.0f / 30.0f);
    EXPECT_EQ(m_pMovement->GetImpulseVelocity().x, 0.0f);
    pSmart->SetUserName(CRntString(""));
    // The same pull with the use ended: it shows that the user's name held the box back before,
    // not its place or the step.
    m_pMagnet->Update(1.0f / 30.0f);
    EXPECT_LT(m_pMovement->GetImpulseVelocity().x, 0.0f);
}

TEST_F(Magnet, AWallAheadStopsTheSidewaysSpeedAndKeepsTheVerticalOne) {
    // A wall at x 19.5 between the box (x 20 to 40) and the magnet.
    Begin(30.0f, R"(
vertex 19.5 0 -100
vertex 19.5 300 -100
vertex 19.5 0 100
vertex 19.5 300 100
polygon 4 5 6 Wall ""
polygon 6 5 7 Wall ""
)");
    // A falling speed is given first, so that clearing the whole vector would be noticed. The
    // box's left side at x 20 is 0.5 from the wall, and without the wall the pull would make x
    // negative.
    m_pMovement->SetImpulseVelocity(CVector3D(0, -3, 0));
    m_pMagnet->Update(1.0f / 30.0f);
    EXPECT_EQ(m_pMovement->GetImpulseVelocity(), CVector3D(0, -3, 0));
}

}  // namespace
