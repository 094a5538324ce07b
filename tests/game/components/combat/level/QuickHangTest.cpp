// Quick-hang points: the record and its switch of the whole entity, the range
// in x and y, the links, the hang and unhang events, and the blink marker of
// the model updater with its hang-path test.
#include <gtest/gtest.h>

#include <string>

#include "base/file/RntFile.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/combat/level/QuickHangComponent.h"
#include "game/components/combat/level/QuickHangModelUpdater.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/combat/level/CombatLevelWorld.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;
using engine::items::effect::IEffect;

namespace {

// Builds quick-hang points by hand, component by component, and checks the record, the range, the
// links, the script calls and the blink marker. MakePoint feeds the record to the quick-hang
// component, adds the entity to the scenario and then runs the updater's PreBeginPlay, which
// settles whether the hang path is clear. BlinkShownAt moves the hero, updates the marker once and
// reads its visibility, so it needs a MakeHero before it. Tests that change links after a point is
// made have to call PreBeginPlay again to see the effect on the marker.
constexpr const char* kBlinkPath = "system/fx/generic/zap.bclgt";

// The record: "bss", then the side (iTail 1) and the two functions (iTail 2).
struct SRecord {
    // The defaults give an enabled point with no links, side 1 and no functions, so a test sets
    // only the fields it is about.
    bool bEnabled = true;
    const char* pUp = "";
    const char* pDown = "";
    int32_t iSide = 1;
    const char* pOnHang = "";
    const char* pOnUnhang = "";
    int iTail = 2;
};

class QuickHangTest : public combat_level_test::CombatLevelWorld {
protected:
    void SetUp() override {
        CombatLevelWorld::SetUp();
        // The effect file is put before the pool is made from its path, and the pool stands before
        // MakePoint asks for a lightning effect.
        m_Files.Put(kBlinkPath, std::string("fx"));
        CFXPoolManager::GetInstance()->CreateLightningPool(kBlinkPath, 8, false);
    }
    // A point entity: its effect component with a "blink", the model updater and, unless told
    // otherwise, the quick-hang component with the record.
    CEntity* MakePoint(const char* pName, const CVector3D& vAt, const SRecord& r, bool bQuickHang = true) {
        CEntity* pEntity = MakeEntity(pName, vAt, false);
        Add<CScriptComponent>(pEntity, "SCRIPT");
        auto* pFx = Add<CFXComponent>(pEntity, "FX");
        IEffect* pBlink = pFx->CreateEffect(kBlinkPath, E_FX_KIND_LIGHTNING);
        EXPECT_NE(pBlink, nullptr);
        // The name "blink" ties the effect to the marker: BlinkOf finds it again under this name.
        pFx->SetNamedEffect("blink", pBlink);
        if (bQuickHang) {
            auto* pPoint = Add<CQuickHangComponent>(pEntity, "QUICKHANG");
            pPoint->Initialize();
            CRntFile record;
            record.WriteFormat("bss", r.bEnabled, r.pUp, r.pDown);
            // The tail can only be cut from the end: the functions are never written without the
            // side before them.
            if (r.iTail > 0) record.WriteFormat("i", r.iSide);
            if (r.iTail > 1) record.WriteFormat("ss", r.pOnHang, r.pOnUnhang);
            pPoint->SetScenarioParams(record);
        }
        auto* pUpdater = Add<CQuickHangModelUpdater>(pEntity, "MODELUPDATER");
        m_pScenario->AddEntity(pEntity);
        // Runs after the record is read and the entity is in the scenario, because the path result
        // depends on the side and on which linked entities exist at this moment.
        pUpdater->PreBeginPlay();
        return pEntity;
    }
    static CQuickHangModelUpdater* UpdaterOf(CEntity* pEntity) {
        return pEntity->GetComponent<CQuickHangModelUpdater>(CRntString("MODELUPDATER"));
    }
    static IEffect* BlinkOf(CEntity* pEntity) {
        return pEntity->GetComponent<CFXComponent>(CRntString("FX"))->FindEffect("blink");
    }
    // The marker after one update with the player at the distance to the right of the point.
    bool BlinkShownAt(CEntity* pPoint, float fDistance) {
        // The offset is along x alone, so the distance to the point is exactly fDistance.
        m_pHero->StorePosition(pPoint->GetPosition() + CVector3D(fDistance, 0, 0));
        UpdaterOf(pPoint)->Update(1.0f / 30.0f);
        return BlinkOf(pPoint)->IsRenderable();
    }
    static CVector3D BlinkPosition(CEntity* pPoint) { return UpdaterOf(pPoint)->GetBlinkPosition(); }
};

TEST_F(QuickHangTest, TheRecordsOptionalPartsAndTheLevelsMovement) {
    SRecord r;
    // Only "bss" is written, so the checks below show what the component holds when the side and
    // functions are absent: side 1 and empty names.
    r.iTail = 0;
    r.pUp = "PointB";
    CQuickHangComponent* pShort = CQuickHangComponent::Of(MakePoint("PointA", CVector3D(), r));
    EXPECT_STREQ(pShort->GetUpLink().CStr(), "PointB");
    EXPECT_FLOAT_EQ(pShort->GetHangSide(), 1.0f);
    EXPECT_TRUE(pShort->GetOnHangFunction().IsEmpty() && pShort->GetOnUnhangFunction().IsEmpty());
    // Reading one quick-hang record is enough to list the animation set for loading; the second
    // point further down must not add it again.
    ASSERT_EQ(m_pGame->GetAnimSetsToLoad().GetCount(), 1);
    EXPECT_STREQ(m_pGame->GetAnimSetsToLoad().GetHead()->m_value.CStr(), "QUICKHANG");

    r.iTail = 2;
    r.iSide = -1;
    r.pOnHang = "Hung";
    r.pOnUnhang = "Unhung";
    CQuickHangComponent* pFull = CQuickHangComponent::Of(MakePoint("PointC", CVector3D(), r));
    EXPECT_FLOAT_EQ(pFull->GetHangSide(), -1.0f);
    EXPECT_STREQ(pFull->GetOnHangFunction().CStr(), "Hung");
    EXPECT_STREQ(pFull->GetOnUnhangFunction().CStr(), "Unhung");
    EXPECT_EQ(m_pGame->GetAnimSetsToLoad().GetCount(), 1) << "listed once";
    EXPECT_TRUE(m_pScenario->GetQuickHangHolders().Contains(pFull->GetOwner()));
    // Leaving the scenario takes the owner out of the holders list, so that later searches do not
    // meet it.
    pFull->OnLeaveScenario(m_pScenario);
    EXPECT_FALSE(m_pScenario->GetQuickHangHolders().Contains(pFull->GetOwner()));
}

TEST_F(QuickHangTest, ADisabledRecordSwitchesOffTheWholeEntityAndTheBlink) {
    SRecord r;
    CEntity* pPoint = MakePoint("PointA", CVector3D(), r);
    // Turned on by hand first; otherwise the marker could be hidden already and the last check
    // would prove nothing.
    BlinkOf(pPoint)->SetRenderable(true);
    // The record comes again, disabled (the model updater is there now).
    CRntFile record;
    record.WriteFormat("bss", false, "", "");
    CQuickHangComponent::Of(pPoint)->SetScenarioParams(record);
    // Walks every component of the entity, so the script, effect and updater components are
    // covered along with the quick-hang one.
    for (CComponent* pComponent : pPoint->GetComponents())
        EXPECT_FALSE(pComponent->IsEnabled()) << pComponent->GetKey().CStr();
    EXPECT_FALSE(BlinkOf(pPoint)->IsRenderable());
}

TEST_F(QuickHangTest, TheRangeIgnoresDepthAndTheLinksNameEntities) {
    SRecord r;
    r.pUp = "PointB";
    r.pDown = "Nobody";
    CQuickHangComponent* pPoint = CQuickHangComponent::Of(MakePoint("PointA", CVector3D(100, 200, 0), r));
    struct SCase {
        CVector3D vPoint;
        bool bInRange;
    };
    // Distance counts in x and y only: (120, 230) is 20 and 30 off, about 36 away and in range,
    // and z 5000 changes nothing. The limit itself is outside, as is (100, 149) at 51.
    for (const SCase& c :
         {SCase{CVector3D(100, 200, 30), true}, SCase{CVector3D(100, 200, 5000), true},
          SCase{CVector3D(120, 230, 0), true}, SCase{CVector3D(150, 200, 0), false},  // 50 away: not nearer than 50,
          SCase{CVector3D(100, 149, 0), false}}) {
        SCOPED_TRACE(c.vPoint.x + c.vPoint.y);
        EXPECT_EQ(pPoint->IsInRange(c.vPoint, 50.0f), c.bInRange);
    }
    EXPECT_EQ(pPoint->GetUpLinkEntity(), nullptr) << "PointB does not exist yet";
    CEntity* pB = MakePoint("PointB", CVector3D(100, 400, 0), SRecord());
    // The same component now finds the entity without a new record: the link is kept as a name and
    // looked up when asked.
    EXPECT_EQ(pPoint->GetUpLinkEntity(), pB);
    EXPECT_EQ(pPoint->GetDownLinkEntity(), nullptr);
    EXPECT_EQ(CQuickHangComponent::Of(pB)->GetUpLinkEntity(), nullptr) << "no name";
}

TEST_F(QuickHangTest, EveryHangAndUnhangCallsItsFunctionThenItsActions) {
    SRecord r;
    r.pOnHang = "Hung";
    r.pOnUnhang = "Unhung";
    CQuickHangComponent* pPoint = CQuickHangComponent::Of(MakePoint("PointA", CVector3D(), r));
    SComponentMessage action(CRntString("QUICKHANG"), CRntString("AddTriggeredAction"), E_MESSAGE_QUERY);
    action.m_Parameters.WriteFormat("si", "Action", 2);
    action.m_Parameters.WriteFormat("bssbsbsss", false, "", "Acted", false, "", true, "", "", "");
    action.m_Parameters.Seek(0, 0);
    EXPECT_EQ(pPoint->OnMessage(action), E_MESSAGE_HANDLED) << "in any direction";
    // Two rounds show that neither the functions nor the added action are used up. The action runs
    // on the unhang only, after the function, and its log entry ends with a space.
    for (int i = 0; i < 2; ++i) {
        pPoint->OnHang();
        EXPECT_EQ(Calls(), "Hung PointA");
        pPoint->OnUnhang();
        EXPECT_EQ(Calls(), "Unhung PointA;Acted PointA ");
    }
    SComponentMessage name(CRntString("QUICKHANG"), CRntString("OnHang"), E_MESSAGE_SET);
    // An empty name replaces "Hung", so the next hang makes no script call.
    name.m_Parameters.WriteFormat("s", "");
    EXPECT_EQ(pPoint->OnMessage(name), E_MESSAGE_HANDLED);
    pPoint->OnHang();
    EXPECT_EQ(Calls(), "") << "no function named";
}

TEST_F(QuickHangTest, WithoutALiveLinkTheBlinkShowsBetween200And1000Units) {
    MakeHero(CVector3D());
    // The last argument leaves out the quick-hang component, so the marker goes by distance alone.
    CEntity* pPoint = MakePoint("PointA", CVector3D(0, 500, 0), SRecord(), false);
    struct SCase {
        float fDistance;
        bool bShown;
    };
    // Both limits are exclusive: 200 and 1000 hide the marker, 999 still shows it.
    for (const SCase& c :
         {SCase{150, false}, SCase{200, false}, SCase{500, true}, SCase{999, true}, SCase{1000, false}}) {
        EXPECT_EQ(BlinkShownAt(pPoint, c.fDistance), c.bShown) << c.fDistance;
    }
    // With no hang side to go by, the marker sits on the entity's own position.
    EXPECT_EQ(BlinkPosition(pPoint), CVector3D(0, 500, 0));
}

TEST_F(QuickHangTest, ABlockedHangPathShowsTheBlinkBesideThePointWithin800) {
    MakeHero(CVector3D());
    SRecord r;
    r.pUp = "PointB";
    CEntity* pPoint = MakePoint("PointA", CVector3D(0, 500, 0), r);
    // PointB is made second on purpose: when PointA ran PreBeginPlay its up link named nobody, so
    // its path counted as clear.
    MakePoint("PointB", CVector3D(0, 900, 0), SRecord());
    // The link appeared after PreBeginPlay: the path clear flag is computed once.
    EXPECT_TRUE(UpdaterOf(pPoint)->IsPathClear());
    EXPECT_FALSE(BlinkShownAt(pPoint, 500)) << "a clear path hides the blink";
    // Run again now that PointB exists, which turns the flag over.
    UpdaterOf(pPoint)->PreBeginPlay();
    EXPECT_FALSE(UpdaterOf(pPoint)->IsPathClear()) << "an up link to an existing entity";
    // There is no lower limit of 200 in this case, and 800 itself still counts as near enough.
    EXPECT_TRUE(BlinkShownAt(pPoint, 150));
    EXPECT_TRUE(BlinkShownAt(pPoint, 800));
    EXPECT_FALSE(BlinkShownAt(pPoint, 801));
    // The marker moves 80 along hang side 1 and 105 up: x 0 + 80 and y 500 + 105.
    EXPECT_EQ(BlinkPosition(pPoint), CVector3D(80, 605, 0));
    // Sets the reference directly instead of through SetQuickHangPoint. At 150 the marker was
    // shown a moment ago, so only the hang can hide it now.
    m_pMovement->m_QuickHangPoint.Assign(CQuickHangComponent::Of(pPoint)->GetWeakRefTarget());
    EXPECT_FALSE(BlinkShownAt(pPoint, 150)) << "the player hangs on it";
}

TEST_F(QuickHangTest, TheHangPathGoesUp200ThenAlongTheHangSide) {
    // A post from x -120 to -110 between y 650 and 750: 200 above a point at y 500 and to its left.
    MakeScenario(std::string(combat_level_test::kFloor) +
                 "vertex -115 650 -100\nvertex -115 650 100\nvertex -115 750 -100\nvertex -115 750 100\n"
                 "polygon 4 5 6 Wall \"\"\npolygon 6 5 7 Wall \"\"\n");
    // The scenario with the wall has to stand before any point is made, because MakePoint already
    // runs the path test. The polygons count vertices from 4, so kFloor must bring four of its
    // own.
    MakeHero(CVector3D());
    struct SCase {
        int32_t iSide;
        bool bClear;
        CVector3D vBlink;
    };
    // From y 500 the path rises to 700, within the wall's 650 to 750. Side 1 then leads away from
    // the wall, while side -1 crosses it at x -115 and is blocked.
    for (const SCase& c : {SCase{1, true, CVector3D()}, SCase{-1, false, CVector3D(-80, 605, 0)}}) {
        SCOPED_TRACE(c.iSide);
        SRecord r;
        r.iSide = c.iSide;
        // The point of the first round stays in the scenario under the same name; neither has
        // links, so the two do not affect each other.
        CEntity* pPoint = MakePoint("PointA", CVector3D(0, 500, 0), r);
        CQuickHangModelUpdater* pUpdater = UpdaterOf(pPoint);
        EXPECT_EQ(pUpdater->IsPathClear(), c.bClear);
        // 300 is well within the 800 limit, so visibility follows the path flag alone.
        EXPECT_EQ(BlinkShownAt(pPoint, 300), !c.bClear);
        if (!c.bClear) {
            // Mirrored for side -1: 80 to the left, with the same 105 up to y 605.
            EXPECT_EQ(BlinkPosition(pPoint), c.vBlink);
        }
        // Asked directly, the test gives the same answer.
        EXPECT_EQ(pUpdater->IsHangPathClear(CVector3D(float(c.iSide), 0, 0), pPoint->GetPosition()), c.bClear);
    }
}

}  // namespace
