// The "Game" placement functions: storing and placing, the teleports and the
// settle steps each one takes, landmarks and the scenario's logic cameras.
#include <string>
#include <vector>

#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/startpoint/StartPointComponent.h"
#include "game/core/entity/IEntityMotion.h"
#include "game/world/scenario/SLandmark.h"
#include "game/world/scenario/SLogicCamera.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/world/scenario/ScenarioTestSupport.h"
#include "tests/script/ScriptApiTestSupport.h"
#include "tests/support/entity/GameEntityInterfaces.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// What the seams the placement reaches were asked.
struct SPlacementLog {
    // Copies in call order, so a test can check both how often and where something was placed.
    std::vector<CVector3D> placed;  // PlaceMovement
    int iTurns = 0;                 // SetMovementDirection
    int iStops = 0;                 // StopMovement
};
// The motion seam writes through this without a null check, so it must be set for as long as the
// seam is installed.
SPlacementLog* g_pLog = nullptr;

// The movement calls of the entity's placement, noted in the log.
class CTestPlacementMotion : public IEntityMotion {
public:
    // The component is ignored: calls for different entities land in the same log.
    void PlaceMovement(CComponent*, const CVector3D& v) override { g_pLog->placed.push_back(v); }
    void SetMovementDirection(CComponent*, const CVector3D&, const CVector3D&) override { ++g_pLog->iTurns; }
    void StopMovement(CComponent*, bool) override { ++g_pLog->iStops; }
};

class PlacementFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        // The log is set before the seam that writes to it is installed.
        g_pLog = &m_Log;
        IEntityMotion::Install(&m_Motion);

        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        m_pGame->SetScenario(m_pScenario);
        // A floor at y = 0 from x = -50 to 50.
        scenario_test::AddPolygon(m_pScenario, CVector3D(-50, 0, -50), CVector3D(-50, 0, 50), CVector3D(50, 0, -50));
        // The second triangle shares the diagonal from (50, 0, -50) to (-50, 0, 50) with the first
        // and completes the square.
        scenario_test::AddPolygon(m_pScenario, CVector3D(50, 0, 50), CVector3D(50, 0, -50), CVector3D(-50, 0, 50));
        // Comes after both polygons, so that the spatial nodes cover the whole floor.
        m_pScenario->BuildSpatialNodes();
        CEntity* pTriggerEntity = Filed("Trigger");
        m_pTrigger = base::mem::New<CTriggerComponent>(base::mem::E_ALLOC_LOGIC);
        m_pTrigger->Setup(CRntString("TRIGGER"), 0, 0.0f);
        pTriggerEntity->AddComponent(m_pTrigger);
        // The entity is put into the scenario's trigger list by hand, where a settling teleport
        // finds it.
        m_pScenario->GetTriggers().PushBack(pTriggerEntity);

        m_pPlayer = Filed("Player");
        m_pMovement = base::mem::New<CPlayerMovement>(base::mem::E_ALLOC_LOGIC);
        m_pMovement->Setup(CRntString("MOVEMENT"), 0, 0.0f);
        m_pPlayer->AddComponent(m_pMovement);
        // The cache is refreshed once the movement is on the player, before the scenario gets the
        // entity.
        m_pPlayer->UpdateComponentCache();
        m_pScenario->AddEntity(m_pPlayer);

        CEntity* pStart = Filed("Start");
        // Three units above the floor, so a snap shows as y going from 3 to 0. The yaw of 1.57 is
        // about a quarter turn and faces +x; -1.57 faces -x.
        pStart->StoreTransform(CVector3D(5, 3, 0), CVector3D(0, 1.57f, 0));
        CEntity* pStartLow = Filed("StartLow");
        pStartLow->StoreTransform(CVector3D(-5, 3, 0), CVector3D(0, -1.57f, 0));
        // Only the low start point asks for the floor.
        auto* pStartPoint = base::mem::New<CStartPointComponent>(base::mem::E_ALLOC_LOGIC);
        pStartPoint->Setup(CRntString("STARTPOINT"), 0, 0.0f);
        pStartPoint->m_bSnapToFloor = true;
        pStartLow->AddComponent(pStartPoint);
        SLandmark* pGate = base::mem::New<SLandmark>(base::mem::E_ALLOC_LOGIC);
        pGate->m_sName = "Gate";
        // Height 4 differs from the start points' 3 and the floor's 0, so a result tells which
        // place was used.
        pGate->m_vPosition = CVector3D(10, 4, 0);
        pGate->m_vRotation = CVector3D(0, -1.57f, 0);
        m_pScenario->AddLandmark(pGate);
    }
    void TearDown() override {
        // The seam goes before the log pointer is cleared, as its methods would otherwise write
        // through null.
        IEntityMotion::Install(nullptr);
        g_pLog = nullptr;
        ScriptApiTest::TearDown();
    }
    // The player back where the cases start, its facing and motion marked and the log empty.
    void Reset() {
        // No successful teleport in the cases ends at (7, 7, 7) or with a yaw of 0.5, so these
        // values mean the player was not moved.
        m_pPlayer->StoreTransform(CVector3D(7, 7, 7), CVector3D(0, 0.5f, 0));
        // The facing step gives vectors of length 1, so a length of 9 proves that it did not run.
        m_pMovement->SetFacingDirection(CVector3D(0, 0, 9));
        m_pMovement->SetMoveDirection(CVector3D(0, 0, 9));
        m_pMovement->SetSpeed(4.0f);
        m_pMovement->m_fJumpBoost = 0.5f;
        // Emptied in place, so g_pLog stays valid.
        m_Log = SPlacementLog();
        // Gives the trigger a position to forget; without it the reset check could not fail.
        m_pTrigger->SetPreviousPosition(CVector3D(7, 7, 7));
    }

    SPlacementLog m_Log;
    CTestPlacementMotion m_Motion;
    // The scenario's floor tests as in the game.
    test::CScopedEntityWorld m_EntityWorld;
    CScenario* m_pScenario = nullptr;
    CEntity* m_pPlayer = nullptr;
    CPlayerMovement* m_pMovement = nullptr;
    CTriggerComponent* m_pTrigger = nullptr;
};

// Compares each axis without stopping the test, so one run reports all the wrong axes, each with
// the given label.
void ExpectVector(const CVector3D& v, float x, float y, float z, const char* pszWhat) {
    EXPECT_FLOAT_EQ(v.x, x) << pszWhat;
    EXPECT_FLOAT_EQ(v.y, y) << pszWhat;
    EXPECT_FLOAT_EQ(v.z, z) << pszWhat;
}

TEST_F(PlacementFunctionsTest, StoringLeavesTheComponentsWherePlacingTellsThem) {
    Filed("Door");
    CEntity* pDoor = m_pGame->FindEntity(CRntString("Door"));
    // The door needs a movement component, or placing would have nothing to tell and the log would
    // stay empty in both modes.
    auto* pMovement = base::mem::New<CMovementComponent>(base::mem::E_ALLOC_LOGIC);
    pMovement->Setup(CRntString("MOVEMENT"), 0, 0.0f);
    pDoor->AddComponent(pMovement);
    pDoor->UpdateComponentCache();

    EXPECT_EQ(Run("Game.SetEntityPosition('Door', V3D(1, 2, 3), false)"), "");
    ExpectVector(pDoor->GetPosition(), 1, 2, 3, "stored");
    // With false as the last argument the entity's position changes but its movement is not told.
    EXPECT_TRUE(m_Log.placed.empty());
    EXPECT_EQ(Run("Game.SetEntityTransform('Door', V3D(4, 5, 6), V3D(0, -1, 0), false)"), "");
    ExpectVector(pDoor->GetDirection(), 0, -1, 0, "stored direction");
    EXPECT_TRUE(m_Log.placed.empty());
    EXPECT_EQ(m_Log.iTurns, 0);

    // The same position as the first call, but the door has been at (4, 5, 6) since, and now the
    // movement is told too.
    EXPECT_EQ(Run("Game.SetEntityPosition('Door', V3D(1, 2, 3), true)"), "");
    ASSERT_EQ(m_Log.placed.size(), 1u);
    ExpectVector(m_Log.placed[0], 1, 2, 3, "placed");
    EXPECT_EQ(Run("Game.SetEntityTransform('Door', V3D(4, 5, 6), V3D(0, 1, 0), true)"), "");
    // The transform adds one placement to the earlier one and makes the first turn; a position
    // alone does not turn.
    EXPECT_EQ(m_Log.placed.size(), 2u);
    EXPECT_EQ(m_Log.iTurns, 1);
    // Whole numbers are joined without decimals, so (4, 5, 6) reads as "456".
    EXPECT_EQ(RunFor("local v = Game.GetEntityPosition('Door') r = v.x .. v.y .. v.z"), "456");
    // An unknown entity gives no result at all rather than nil.
    EXPECT_EQ(Eval("select('#', Game.GetEntityPosition('Nobody'))"), "0");
}

TEST_F(PlacementFunctionsTest, EachTeleportSettlesWithItsOwnSteps) {
    // Position and yaw say where the player ends; the other fields say which settle steps ran on
    // the way.
    struct SCase {
        const char* pszCall;
        CVector3D vPosition;
        // Yaw in radians. The raw position call takes a side instead: -1 gives -1.57 and 1 gives
        // 1.57.
        float fDirectionY;
        // Expected of the start point and Teleport rows, not of the raw position and landmark
        // rows.
        bool bTriggersReset;
        float fFacingX;  // 0: the facing step did not run
        // Follows the time argument: 0.5 and 2 stop the movement, 0 does not.
        bool bStopped;
        // Expected of the plain Teleport rows alone, even when the target is unknown.
        bool bMotionReset;
    };
    // Positions traced: the landmark row adds its offset to Gate, (10, 4, 0) + (1, 2, 3) = (11, 6,
    // 3). Teleport with true drops Start from y 3 to 0, while StartLow lands on 0 even with false,
    // because its own component asks for the floor. An unknown target leaves the player at (7, 7,
    // 7), yet Teleport still runs its settle steps, whereas the landmark call does nothing.
    const SCase cases[] = {
        {"TeleportEntityToStartPoint('Player', 'Start', 0.5, false)", CVector3D(5, 3, 0), 1.57f, true, 1, true, false},
        {"TeleportEntityToStartPoint('Player', 'StartLow', 0, false)", CVector3D(-5, 0, 0), -1.57f, true, -1, false,
         false},
        {"TeleportEntityToRawPos('Player', 0, false, 0, 0, 0, -1)", CVector3D(0, 0, 0), -1.57f, false, 0, false, false},
        {"TeleportEntityToRawPos('Player', 2, false, 1, 2, 3, 1)", CVector3D(1, 2, 3), 1.57f, false, 0, true, false},
        {"TeleportEntityToLandmark('Player', 'Gate', false, 0, false, 1, 2, 3)", CVector3D(11, 6, 3), -1.57f, false, -1,
         false, false},
        {"Teleport('Player', 'Gate', false)", CVector3D(10, 4, 0), -1.57f, true, -1, false, true},
        {"Teleport('Player', 'Start', true)", CVector3D(5, 0, 0), 1.57f, true, 1, false, true},
        {"Teleport('Player', 'StartLow', false)", CVector3D(-5, 0, 0), -1.57f, true, -1, false, true},
        {"Teleport('Player', 'NoSuchThing', false)", CVector3D(7, 7, 7), 0.5f, true, 1, false, true},
        {"TeleportEntityToLandmark('Player', 'NoSuchThing', false, 0, false, 1, 2, 3)", CVector3D(7, 7, 7), 0.5f, false,
         0, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszCall);
        // The rows share one player, so each must start from the marked state.
        Reset();
        EXPECT_EQ(Run(std::string("Game.") + c.pszCall), "");
        ExpectVector(m_pPlayer->GetPosition(), c.vPosition.x, c.vPosition.y, c.vPosition.z, "position");
        EXPECT_FLOAT_EQ(m_pPlayer->GetDirection().y, c.fDirectionY);
        // A teleport that settles makes the scenario's triggers forget the player's last position.
        EXPECT_EQ(m_pTrigger->HasPreviousPosition(), !c.bTriggersReset);
        if (c.fFacingX != 0.0f) {
            // The facing comes from the sign of the yaw, not its sine: the player left at 0.5
            // faces x = 1 exactly, just as at 1.57.
            ExpectVector(m_pMovement->GetFacingDirection(), c.fFacingX, 0, 0, "facing");
            ExpectVector(m_pMovement->GetMoveDirection(), c.fFacingX, 0, 0, "move direction");
        } else {
            ExpectVector(m_pMovement->GetFacingDirection(), 0, 0, 9, "facing untouched");
        }
        EXPECT_EQ(m_Log.iStops, c.bStopped ? 1 : 0);
        // The player movement's motion reset: speed and jump boost cleared.
        EXPECT_FLOAT_EQ(m_pMovement->GetSpeed(), c.bMotionReset ? 0.0f : 4.0f);
        EXPECT_FLOAT_EQ(m_pMovement->m_fJumpBoost, c.bMotionReset ? 0.0f : 0.5f);
    }
}

TEST_F(PlacementFunctionsTest, LandmarkTeleportCanFindTheFloorBelow) {
    Reset();
    // The offset lifts the start to 4 + 5 = 9, and the floor search then brings the player down to
    // 0.
    EXPECT_EQ(Run("Game.TeleportEntityToLandmark('Player', 'Gate', true, 0, false, 0, 5, 0)"), "");
    EXPECT_FLOAT_EQ(m_pPlayer->GetPosition().x, 10.0f);
    // A tolerance, as the floor search need not land on exactly 0.
    EXPECT_NEAR(m_pPlayer->GetPosition().y, 0.0f, 0.05f);
}

TEST_F(PlacementFunctionsTest, LandmarksAreReadAndMoved) {
    EXPECT_EQ(Run("Game.SetLandmarkTransform('Gate', 1, 2, 3, 0.1, 0.2, 0.3)"), "");
    EXPECT_EQ(RunFor("local p = Game.GetLandmarkPosition('Gate') r = p.x .. ',' .. p.y .. ',' .. p.z"), "1,2,3");
    EXPECT_EQ(
        RunFor("local o = Game.GetLandmarkOrientation('Gate') r = string.format('%.1f %.1f %.1f', o.x, o.y, o.z)"),
        "0.1 0.2 0.3");
    EXPECT_EQ(Eval("select('#', Game.GetLandmarkPosition('NoSuchThing'))"), "0");
    // Moving an unknown landmark is passed over without an error.
    EXPECT_EQ(Run("Game.SetLandmarkTransform('NoSuchThing', 1, 2, 3, 0, 0, 0)"), "");
}

TEST_F(PlacementFunctionsTest, LogicCameraParamsLandInTheirRecordValues) {
    EXPECT_EQ(Eval("Game.ExistsLogicCamera('CamNew')"), "false");
    // From 10 on, each number equals its argument's place, counting the name as the first, so a
    // swapped pair shows at once. The first seven numbers sit one place later than their value.
    EXPECT_EQ(Run("Game.SetLogicCameraScenarioParams('CamNew', 1, 2, 3, 4, 5, 6, 7, true, 10, 11, 12, 13, 14, false,"
                  " 16, 17, 18, 19, 'RAIL', 21, 22, true)"),
              "");
    EXPECT_EQ(Eval("Game.ExistsLogicCamera('CamNew')"), "true");
    const SLogicCamera* pCamera = m_pScenario->FindLogicCamera(CRntString("CamNew"));
    ASSERT_NE(pCamera, nullptr);
    // Wrapped in a std::string to compare the text, not the pointers.
    EXPECT_EQ(std::string(pCamera->m_sController.CStr()), "RAIL");
    EXPECT_TRUE(pCamera->m_bFixed);
    // The only false among the three booleans, so it must come from argument 15.
    EXPECT_FALSE(pCamera->m_bRelativeToDirection);
    EXPECT_TRUE(pCamera->m_bLookDownOnJump);
    ExpectVector(pCamera->m_vPosition, 1, 2, 3, "first vector");
    ExpectVector(pCamera->m_vTarget, 4, 5, 6, "second vector");
    const float afFirst[] = {pCamera->m_fSwitchValue,         pCamera->m_fExtraZDistance,
                             pCamera->m_fHorizontalOffset,    pCamera->m_fVerticalOffset,
                             pCamera->m_fHorizontalPOVOffset, pCamera->m_fVerticalPOVOffset};
    const float afSecond[] = {pCamera->m_fParamsBlend, pCamera->m_fDefaultBlend,    pCamera->m_fSafeZoneX,
                              pCamera->m_fSafeZoneY,   pCamera->m_fTrackLookAngleX, pCamera->m_fTrackLookAngleY};
    // The 7 is followed by 10 because the boolean for m_bFixed stands between them in the call.
    const float afFirstExpected[] = {7, 10, 11, 12, 13, 14};
    const float afSecondExpected[] = {16, 17, 18, 19, 21, 22};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(afFirst[i], afFirstExpected[i]) << "first six, " << i;
        EXPECT_FLOAT_EQ(afSecond[i], afSecondExpected[i]) << "second six, " << i;
    }
    // The same name changes the record it has.
    EXPECT_EQ(Run("Game.SetLogicCameraScenarioParams('CamNew', 0, 0, 0, 0, 0, 0, 0, false, 0, 0, 0, 0, 0, true,"
                  " 0, 0, 0, 0, '', 0, 0, false)"),
              "");
    // The same address shows that the record was changed in place, so pointers to it stay good.
    EXPECT_EQ(m_pScenario->FindLogicCamera(CRntString("CamNew")), pCamera);
    EXPECT_TRUE(pCamera->m_bRelativeToDirection);
}

TEST_F(PlacementFunctionsTest, LogicCamerasAreRenamedAndDeleted) {
    m_pScenario->AddLogicCamera(base::mem::New<SLogicCamera>(base::mem::E_ALLOC_LOGIC, CRntString("Cam1")));
    m_pScenario->AddLogicCamera(base::mem::New<SLogicCamera>(base::mem::E_ALLOC_LOGIC, CRntString("Cam2")));
    // Renaming a camera to its own name is harmless: Cam1 is still there below.
    EXPECT_EQ(Run("Game.RenameLogicCamera('Cam1', 'Cam1')"), "");
    EXPECT_EQ(Run("Game.RenameLogicCamera('Cam1', 'Cam2')"), "");  // taken: nothing
    EXPECT_EQ(Eval("tostring(Game.ExistsLogicCamera('Cam1')) .. tostring(Game.ExistsLogicCamera('Cam2'))"), "truetrue");
    EXPECT_EQ(Run("Game.RenameLogicCamera('Cam1', 'Cam3')"), "");
    EXPECT_EQ(Eval("tostring(Game.ExistsLogicCamera('Cam1')) .. tostring(Game.ExistsLogicCamera('Cam3'))"),
              "falsetrue");
    // The second delete finds no camera and raises no error.
    EXPECT_EQ(Run("Game.DeleteLogicCamera('Cam3') Game.DeleteLogicCamera('Cam3')"), "");
    EXPECT_EQ(Eval("Game.ExistsLogicCamera('Cam3')"), "false");
    // Without a scenario the query answers nothing.
    m_pGame->SetScenario(nullptr);
    EXPECT_EQ(Eval("select('#', Game.ExistsLogicCamera('Cam2'))"), "0");
    // Without a scenario there is nowhere to keep the record; the call returns quietly.
    EXPECT_EQ(Run("Game.SetLogicCameraScenarioParams('CamNew', 1, 2, 3, 4, 5, 6, 7, true, 10, 11, 12, 13, 14, false,"
                  " 16, 17, 18, 19, 'RAIL', 21, 22, true)"),
              "");
}

TEST_F(PlacementFunctionsTest, NodeMovesReachTheModelUpdater) {
    CEntity* pStatue = Filed("Statue");
    auto* pUpdater = base::mem::New<CModelUpdaterComponent>(base::mem::E_ALLOC_LOGIC);
    pUpdater->Setup(CRntString("MODELUPDATER"), 0, 0.0f);
    pStatue->AddComponent(pUpdater);
    pStatue->UpdateComponentCache();
    EXPECT_EQ(Run("Game.ProceduralNodeMove('Statue', { Node = 'Head', fDuration = 1 })"), "");
    // One node from the first call; the count must stay at 1 through the calls that follow.
    EXPECT_EQ(pUpdater->GetProceduralMoveNodes().GetCount(), 1);
    EXPECT_EQ(Run("Game.ProceduralNodeMove('Nobody', { Node = 'Head' })"), "");
    // A key that is neither a text nor a number is refused before anything is made.
    EXPECT_NE(Run("Game.ProceduralNodeMove('Statue', { [true] = 1 })")
                  .find("bad argument #2 to 'ProceduralNodeMove' (string expected, got table)"),
              std::string::npos);
    EXPECT_EQ(pUpdater->GetProceduralMoveNodes().GetCount(), 1);
    // An extra argument makes the call do nothing, without an error, so no second node appears.
    EXPECT_EQ(Run("Game.ProceduralNodeMove('Statue', { Node = 'Head' }, 'extra')"), "");
    EXPECT_EQ(pUpdater->GetProceduralMoveNodes().GetCount(), 1);
}

}  // namespace
