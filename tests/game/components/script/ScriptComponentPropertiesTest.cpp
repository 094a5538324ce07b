// The script component's properties: the answers without sibling components,
// the siblings reached through the seams, placement and renaming.
#include <cmath>
#include <string>
#include <vector>

#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/IEntityMotion.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "tests/game/components/script/ScriptComponentTestSupport.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A movement that counts its placements (made through the motion interface).
class CTestMovement : public CMovementComponent {
    DECLARE_TYPE(CTestMovement, CMovementComponent)
public:
    // Raised by CTestPlacedMotion alone, so it counts the placements that go through the installed
    // motion interface and nothing the movement does by itself.
    int32_t m_iPlaced = 0;
};
DEFINE_TYPE(CTestMovement) {}

// The cast is unchecked, so the component handed in must really be a CTestMovement; a test that
// places an entity has to add that class, not the plain CMovementComponent.
CTestMovement* AsMovement(CComponent* p) { return static_cast<CTestMovement*>(p); }

// Counts the placements of the movement double.
class CTestPlacedMotion : public IEntityMotion {
public:
    void PlaceMovement(CComponent* p, const CVector3D&) override { ++AsMovement(p)->m_iPlaced; }
};
CTestPlacedMotion s_PlacedMotion;

void InstallTestSeams() { IEntityMotion::Install(&s_PlacedMotion); }

class ScriptPropertiesTest : public ScriptComponentTest {
protected:
    // The base fixture has to be up first, since MakeScripted builds on it. The script starts with
    // no life, movement or model updater; a test adds the siblings it needs.
    void SetUp() override {
        ScriptComponentTest::SetUp();
        m_pScript = MakeScripted("Hero", "scripts/hero.lua", "HeroNs", &m_pEntity);
        ASSERT_NE(m_pScript, nullptr);
    }
    // The installed motion and the cutscene player outlive a single fixture, so both go before the
    // base teardown; otherwise the next test would start with a leftover motion double or a
    // playing cutscene.
    void TearDown() override {
        IEntityMotion::Install(nullptr);
        CCutscenePlayer::DestroyInstance();
        ScriptComponentTest::TearDown();
    }
    // Builds a sibling, gives it its key, hands it to the entity and refreshes the entity's
    // component cache. The script holds its own references, so a test that reads through them
    // calls BindSiblings afterwards. The test keeps the pointer for its checks and leaves deletion
    // to the entity.
    template <class T>
    T* Add(const char* pKey) {
        T* p = base::mem::New<T>(base::mem::E_ALLOC_LOGIC);
        p->Setup(CRntString(pKey), 0, 0.0f);
        m_pEntity->AddComponent(p);
        m_pEntity->UpdateComponentCache();
        return p;
    }

    CEntity* m_pEntity = nullptr;
    CScriptComponent* m_pScript = nullptr;
};

}  // namespace

// Checks only the returned answer, not the values. True does not mean that a component stood
// behind the name: reading "Dir" and writing "CurrentLife" succeed here although there is no
// movement and no life.
TEST_F(ScriptPropertiesTest, AnswersWithoutSiblingComponents) {
    enum EKind { kVector, kFloat, kText, kBool };
    struct SCase {
        EKind eKind;
        const char* pName;
        bool bSet;
        // What the access must return; false covers unknown names as well as a direction the
        // property refuses, such as writing "Forward" or reading "RawPos".
        bool bAnswer;
    };
    // Names are compared with their case, so "Pos" is answered and "pos" is not. Some names refuse
    // one direction whatever the siblings: "Forward" and "Dimensions" reject a write, and so do
    // "IsCulled" and "Visible".
    const SCase cases[] = {
        {kVector, "Pos", false, true},
        {kVector, "Pos", true, true},
        {kVector, "RawPos", false, false},
        {kVector, "RawAng", false, false},
        {kVector, "Forward", true, false},
        {kVector, "Dimensions", true, false},
        {kVector, "Dir", false, true},
        {kVector, "ViewDir", true, true},
        {kVector, "pos", false, false},
        {kVector, "Nope", false, false},
        {kFloat, "CurrentLife", false, false},
        {kFloat, "CurrentLife", true, true},
        {kFloat, "CurrentLifePct", false, false},
        {kFloat, "CurrentLifePct", true, false},
        {kText, "LuaNamespace", true, false},
        {kText, "CharClassName", false, false},
        {kText, "CharClassName", true, false},
        {kText, "CurrentAnim", false, true},
        {kText, "CurrentAnim", true, false},
        {kText, "OwnerEntityName", false, true},
        {kBool, "Invulnerable", false, true},
        {kBool, "GravityEnabled", true, true},
        {kBool, "IgnoreContinuousCollision", false, true},
        {kBool, "IsCulled", false, true},
        {kBool, "IsCulled", true, false},
        {kBool, "IsInFrustum", true, false},
        {kBool, "Visible", false, true},
        {kBool, "Visible", true, false},
        {kBool, "Unknown", false, false},
    };
    for (const SCase& c : cases) {
        bool bAnswer = false;
        switch (c.eKind) {
            case kVector: {
                float x = 1.0f, y = 2.0f, z = 3.0f;
                bAnswer = m_pEntity->AccessVectorProperty(c.pName, &x, &y, &z, c.bSet);
                break;
            }
            case kFloat: {
                float f = 4.0f;
                bAnswer = m_pEntity->AccessFloatProperty(c.pName, &f, c.bSet);
                break;
            }
            case kText: {
                CRntString s("Text");
                bAnswer = m_pEntity->AccessStringProperty(c.pName, &s, c.bSet);
                break;
            }
            case kBool: {
                bool b = true;
                bAnswer = m_pEntity->AccessBoolProperty(c.pName, &b, c.bSet);
                break;
            }
        }
        EXPECT_EQ(bAnswer, c.bAnswer) << c.pName << (c.bSet ? " set" : " get");
    }
}

// The answer and the output are independent. A missing component may leave the value, as with
// "Invulnerable" and "Dir", or replace it by a neutral one: empty text for "CharClassName" and
// "CurrentAnim", false for "IsCulled".
TEST_F(ScriptPropertiesTest, MissingComponentsLeaveTheOutputsAsTheyWere) {
    CRntString sClass("Text");
    EXPECT_FALSE(m_pScript->AccessStringProperty("CharClassName", sClass, false));
    EXPECT_STREQ(sClass.CStr(), "");
    CRntString sAnim("Text");
    EXPECT_TRUE(m_pScript->AccessStringProperty("CurrentAnim", sAnim, false));
    EXPECT_STREQ(sAnim.CStr(), "");
    // Starts as true so that a default of false written by the access would show.
    bool bInvulnerable = true;
    EXPECT_TRUE(m_pScript->AccessBoolProperty("Invulnerable", bInvulnerable, false));
    EXPECT_TRUE(bInvulnerable);
    bool bCulled = true;
    EXPECT_TRUE(m_pScript->AccessBoolProperty("IsCulled", bCulled, false));
    EXPECT_FALSE(bCulled);
    float x = 1.0f, y = 2.0f, z = 3.0f;
    EXPECT_TRUE(m_pScript->AccessVectorProperty("Dir", x, y, z, false));
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(z, 3.0f);
    CRntString sNamespace;
    EXPECT_TRUE(m_pScript->AccessStringProperty("LuaNamespace", sNamespace, false));
    EXPECT_STREQ(sNamespace.CStr(), "HeroNs");
}

TEST_F(ScriptPropertiesTest, LifeAndMovementAreCalled) {
    InstallTestSeams();
    CTestLife* pLife = Add<CTestLife>("LIFE");
    // Life 5 of a maximum of 10; the maximum matters below, where writing 8 makes the ratio 8 / 10
    // = 0.8.
    pLife->ForceLife(5.0f, 10.0f);
    pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    CMovementComponent* pMovement = Add<CMovementComponent>("MOVEMENT");
    // Has to follow both Add calls: it is what makes the script's GetLife and GetMovement return
    // the new components.
    m_pScript->BindSiblings();
    ASSERT_EQ(m_pScript->GetLife(), pLife);
    ASSERT_EQ(m_pScript->GetMovement(), pMovement);

    float fLife = 0.0f;
    EXPECT_TRUE(m_pEntity->AccessFloatProperty("CurrentLife", &fLife, false));
    EXPECT_EQ(fLife, 5.0f);
    fLife = 8.0f;
    EXPECT_TRUE(m_pEntity->AccessFloatProperty("CurrentLife", &fLife, true));
    EXPECT_EQ(pLife->GetCurrentLife(), 8.0f);
    float fRatio = 0.0f;
    EXPECT_TRUE(m_pEntity->AccessFloatProperty("CurrentLifePct", &fRatio, false));
    EXPECT_FLOAT_EQ(fRatio, 0.8f);

    // Invulnerable: the flag, or a cutscene that plays.
    bool bValue = true;
    EXPECT_TRUE(m_pEntity->AccessBoolProperty("Invulnerable", &bValue, false));
    EXPECT_FALSE(bValue);
    // A cutscene whose packs are being prepared counts as playing.
    CCutscenePlayer::GetInstance()->PreparePacks(CRntString("Scene01"));
    EXPECT_TRUE(m_pEntity->AccessBoolProperty("Invulnerable", &bValue, false));
    EXPECT_TRUE(bValue);
    // Takes the cutscene away so that the write below is checked on the life's own flag, the other
    // of the two sources.
    CCutscenePlayer::DestroyInstance();
    bValue = true;
    EXPECT_TRUE(m_pEntity->AccessBoolProperty("Invulnerable", &bValue, true));
    EXPECT_TRUE(pLife->AreHitsIgnored());

    float x = 0.0f, y = 0.0f, z = -1.0f;
    EXPECT_TRUE(m_pEntity->AccessVectorProperty("Dir", &x, &y, &z, true));
    EXPECT_EQ(pMovement->GetMoveDirection(), CVector3D(0.0f, 0.0f, -1.0f));
    x = 1.0f;
    z = 0.0f;
    EXPECT_TRUE(m_pEntity->AccessVectorProperty("ViewDir", &x, &y, &z, true));
    EXPECT_EQ(pMovement->GetFacingDirection(), CVector3D(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(pMovement->GetMoveDirection(), CVector3D(0.0f, 0.0f, -1.0f)) << "the view has its own direction";
    // The outputs are overwritten first, so a read that wrote nothing would leave 7, 7, 7 and
    // fail.
    x = y = z = 7.0f;
    EXPECT_TRUE(m_pEntity->AccessVectorProperty("Dir", &x, &y, &z, false));
    EXPECT_EQ(CVector3D(x, y, z), CVector3D(0.0f, 0.0f, -1.0f));
    bValue = false;
    EXPECT_TRUE(m_pEntity->AccessBoolProperty("GravityEnabled", &bValue, true));
    EXPECT_FALSE(pMovement->IsGravityEnabled());
    bValue = true;
    EXPECT_TRUE(m_pEntity->AccessBoolProperty("IgnoreContinuousCollision", &bValue, true));
    EXPECT_TRUE(pMovement->m_bContinuousCollisionDisabled);
    bValue = false;
    EXPECT_TRUE(m_pEntity->AccessBoolProperty("IgnoreContinuousCollision", &bValue, false));
    EXPECT_TRUE(bValue);

    // A sibling that died reads as missing.
    m_pEntity->QueueComponentRemoval(pLife);
    // Removal is only queued above; this update carries it out. From then on the script's
    // reference reads null without another BindSiblings, and pLife must no longer be used.
    m_pEntity->Update(0.0f, false);
    EXPECT_EQ(m_pScript->GetLife(), nullptr);
    EXPECT_FALSE(m_pEntity->AccessFloatProperty("CurrentLife", &fLife, false));
}

TEST_F(ScriptPropertiesTest, VisibleAndCulledAskTheModelUpdater) {
    CModelUpdaterComponent* pUpdater = Add<CModelUpdaterComponent>("MODELUPDATER");
    m_pScript->BindSiblings();
    ASSERT_EQ(m_pScript->GetModelUpdater(), pUpdater);
    // A new updater counts as visible; starting from false shows that the true is written.
    bool bValue = false;
    EXPECT_TRUE(m_pEntity->AccessBoolProperty("Visible", &bValue, false));
    EXPECT_TRUE(bValue);
    pUpdater->SetVisible(false);
    EXPECT_TRUE(m_pEntity->AccessBoolProperty("Visible", &bValue, false));
    EXPECT_FALSE(bValue);
    bValue = true;
    EXPECT_TRUE(m_pEntity->AccessBoolProperty("IsCulled", &bValue, false));
    EXPECT_FALSE(bValue) << "no model item: not culled";
}

TEST_F(ScriptPropertiesTest, PosStoresWithoutPropagatingAndRawPosPlaces) {
    InstallTestSeams();
    CTestMovement* pMovement = Add<CTestMovement>("MOVEMENT");
    float x = 1.0f, y = 2.0f, z = 3.0f;
    EXPECT_TRUE(m_pEntity->AccessVectorProperty("Pos", &x, &y, &z, true));
    EXPECT_EQ(m_pEntity->GetPosition().y, 2.0f);
    EXPECT_EQ(pMovement->m_iPlaced, 0);
    x = 4.0f;
    // Only x was changed, so this writes (4, 2, 3); unlike "Pos" it goes through the motion
    // interface, and the count rises from 0 to exactly 1.
    EXPECT_TRUE(m_pEntity->AccessVectorProperty("RawPos", &x, &y, &z, true));
    EXPECT_EQ(m_pEntity->GetPosition().x, 4.0f);
    EXPECT_EQ(pMovement->m_iPlaced, 1);

    // "Ang" stores the angles, "Forward" turns +Z by them.
    float ax = 0.0f, ay = 1.5707964f, az = 0.0f;
    // About half pi, a quarter turn around Y. It carries +Z (0, 0, 1) onto the X axis, so x has
    // length 1 and z is 0 within rounding; abs leaves the sign open.
    EXPECT_TRUE(m_pEntity->AccessVectorProperty("Ang", &ax, &ay, &az, true));
    EXPECT_EQ(m_pEntity->GetDirection().y, 1.5707964f);
    float fx = 0.0f, fy = 0.0f, fz = 0.0f;
    EXPECT_TRUE(m_pEntity->AccessVectorProperty("Forward", &fx, &fy, &fz, false));
    EXPECT_NEAR(std::abs(fx), 1.0f, 1e-5f);
    EXPECT_NEAR(fz, 0.0f, 1e-5f);

    m_pEntity->SetDimensions(CVector3D(2.0f, 4.0f, 6.0f));
    float dx = 0.0f, dy = 0.0f, dz = 0.0f;
    EXPECT_TRUE(m_pEntity->AccessVectorProperty("Dimensions", &dx, &dy, &dz, false));
    EXPECT_FLOAT_EQ(dx, 2.0f);
    EXPECT_FLOAT_EQ(dy, 4.0f);
    EXPECT_FLOAT_EQ(dz, 6.0f);
}

TEST_F(ScriptPropertiesTest, WritingNameMovesTheEntityInTheRegistry) {
    // Moves "Hero" from the loose list into the registry; "Loose" is created after it and so stays
    // out. The test can then rename one entity of each kind.
    m_pGame->FileLooseEntities();
    CEntity* pLoose = nullptr;
    MakeScripted("Loose", nullptr, nullptr, &pLoose);  // stays in the loose list

    CRntString sNewName("Boss01");
    EXPECT_TRUE(m_pEntity->AccessStringProperty("Name", &sNewName, true));
    EXPECT_STREQ(m_pEntity->GetName().CStr(), "Boss01");
    EXPECT_EQ(m_pGame->FindEntity(CRntString("Boss01")), m_pEntity);
    EXPECT_EQ(m_pGame->FindEntity(CRntString("Hero")), nullptr);
    // One entry, not two: the rename has to move the entity rather than file it again, and "Loose"
    // is not counted because it is still loose.
    ASSERT_EQ(m_pGame->GetEntities().GetCount(), 1);
    EXPECT_STREQ(m_pGame->GetEntities().GetHead()->GetValue()->GetName().CStr(), "Boss01");

    CRntString sLoose("Renamed");
    EXPECT_TRUE(pLoose->AccessStringProperty("Name", &sLoose, true));
    EXPECT_EQ(m_pGame->FindEntity(CRntString("Renamed")), pLoose);
    EXPECT_EQ(m_pGame->FindEntity(CRntString("Loose")), nullptr);

    // Null and the empty name change nothing.
    EXPECT_FALSE(m_pGame->RenameEntity(nullptr, CRntString("X")));
    EXPECT_FALSE(m_pGame->RenameEntity(m_pEntity, CRntString("")));
    EXPECT_EQ(m_pGame->FindEntity(CRntString("Boss01")), m_pEntity);

    CRntString sRead;
    EXPECT_TRUE(m_pEntity->AccessStringProperty("Name", &sRead, false));
    EXPECT_STREQ(sRead.CStr(), "Boss01");
}
