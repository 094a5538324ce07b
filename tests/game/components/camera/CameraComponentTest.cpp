// The camera component and the controller base: the active list, the shared
// offsets, the tick modes, focus depth, the sound listener, logic cameras,
// the vector messages, the safe-zone list and its guards.
#include <cfloat>
#include <cmath>

#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/SLogicCamera.h"
#include "tests/game/components/camera/CameraTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

using CameraComponentTest = CameraWorld;

// Every controller class the game registers is made; a name no controller has activates nothing.
TEST_F(CameraComponentTest, InitMakesTheRegisteredControllersAndAnUnknownNameActivatesNothing) {
    // Controllers exist from the start and are looked up by name, whether or not they are active;
    // the active list is still empty here.
    EXPECT_NE(m_pCamera->GetCtrl(m_pKeys->m_sRAIL), nullptr);
    EXPECT_EQ(m_pCamera->GetCtrl(CRntString("NoSuchCtrl")), nullptr);
    m_pCamera->ActivateCtrlByName(CRntString("NoSuchCtrl"), false);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), nullptr);
    EXPECT_EQ(m_pCamera->GetCtrl(CRntString("dynamic")), m_pDynamic);  // names fold letter case
    EXPECT_EQ(m_pDynamic->m_vCurrentPos, CVector3D(0.0f, 0.0f, -1000.0f));
    EXPECT_EQ(m_pFraming->m_vCurrentPos, CVector3D(0.0f, 0.0f, -1000.0f));
}

// Being active and being on top are different things. The list is sorted by priority, here zoom,
// combat, framing, and its head drives the camera. A covered controller gets its deactivation call
// but keeps its place, ready to take over again.
TEST_F(CameraComponentTest, ActiveListKeepsPriorityOrderAndNewWinsTies) {
    m_pCamera->ActivateCtrl(m_pFraming, false);
    m_pCamera->ActivateCtrl(m_pZoom, false);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), m_pZoom);
    // Counts the cover by zoom, although framing is still in the list.
    EXPECT_EQ(m_pFraming->m_iDeactivations, 1);
    // A lower priority goes below the top without touching it.
    m_pCamera->ActivateCtrl(m_pCombat, false);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), m_pZoom);
    // The activation call comes with reaching the top. Combat was merely inserted in second place,
    // so it has had none.
    EXPECT_EQ(m_pCombat->m_iActivations, 0);
    EXPECT_EQ(m_pCamera->GetSecondActiveCtrl(), m_pCombat);
    // Same priority as the top: the new one wins; the old stays below.
    auto* pOther = Ctrl(m_pKeys->m_sSYNCRONIZEDBLOCK);
    pOther->SetPriority(3);
    m_pCamera->ActivateCtrl(pOther, false);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), pOther);
    EXPECT_EQ(m_pZoom->m_iDeactivations, 1);
    EXPECT_TRUE(m_pCamera->IsCtrlActive(m_pKeys->m_sZOOM));
    EXPECT_EQ(m_pCamera->GetSecondActiveCtrl(), m_pZoom);
}

// The exception to staying in the list: with this flag a controller that loses the top is taken
// out. The flag is set after the activation, so it must be looked at when the cover happens.
TEST_F(CameraComponentTest, CoveredControllerLeavesWhenItAsks) {
    m_pCamera->ActivateCtrl(m_pCombat, false);
    m_pCombat->SetRemoveWhenCovered(true);
    m_pCamera->ActivateCtrl(m_pZoom, false);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), m_pZoom);
    EXPECT_FALSE(m_pCamera->IsCtrlActive(m_pKeys->m_sCOMBAT));
    // Covered and removed in one go, yet told just once.
    EXPECT_EQ(m_pCombat->m_iDeactivations, 1);
}

// Disabling does nothing by itself; the next update clears disabled entries and hands the camera
// to the first enabled one. Combat is disabled too, so the search has to pass over the second
// entry and reach framing.
TEST_F(CameraComponentTest, DisabledTopHandsOverAtNextUpdate) {
    m_pCamera->ActivateCtrl(m_pFraming, false);
    m_pCamera->ActivateCtrl(m_pCombat, false);
    m_pCamera->ActivateCtrl(m_pZoom, false);
    m_pZoom->m_bEnabled = false;
    m_pCombat->m_bEnabled = false;
    // Stacking the three controllers has already moved these counters, so the checks compare
    // against values taken here and not against zero.
    const int32_t iBefore = m_pFraming->m_iActivations;
    const int32_t iCombatBefore = m_pCombat->m_iDeactivations;
    m_pCamera->Update(0.016f);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), m_pFraming);
    EXPECT_EQ(m_pFraming->m_iActivations, iBefore + 1);
    EXPECT_EQ(m_pZoom->m_iDeactivations, 1);
    EXPECT_EQ(m_pCombat->m_iDeactivations, iCombatBefore);  // dropped silently
    EXPECT_FALSE(m_pCamera->IsCtrlActive(m_pKeys->m_sCOMBAT));
    // Every entry disabled: the list empties and the update stops.
    m_pFraming->m_bEnabled = false;
    m_pCamera->Update(0.016f);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), nullptr);
}

TEST_F(CameraComponentTest, OffsetsMoveTogetherOrNotAtAll) {
    // Differences of 4 and -5 are both too small to set the offsets moving, so all five stay at
    // zero even after half a second.
    m_pCamera->m_fDesiredExtraZDist = 4.0f;
    m_pCamera->m_fDesiredVerticalOffset = -5.0f;
    m_pCamera->Update(0.5f);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(m_pCamera->GetCurrentOffsets()[i], 0.0f) << i;
    // One large change: each moves by the same fraction of its own difference,
    // the largest at m_fParamsInterp units a second.
    m_pCamera->m_fDesiredExtraZDist = 100.0f;
    m_pCamera->m_fDesiredHorizontalOffset = -50.0f;
    // The vertical offset still waits at -5. The largest difference is 100, and at 40 units a
    // second it covers 0.4 of its way in one second, so the others cover 0.4 of theirs: -20 and
    // -2.
    m_pCamera->m_fParamsInterp = 40.0f;
    m_pCamera->Update(1.0f);
    // Points at the component's own offsets, so the checks after later updates read the new values
    // through the same pointer.
    const float* pOffsets = m_pCamera->GetCurrentOffsets();
    EXPECT_FLOAT_EQ(pOffsets[0], 40.0f);
    EXPECT_FLOAT_EQ(pOffsets[3], -20.0f);
    EXPECT_FLOAT_EQ(pOffsets[4], -2.0f);
    // Now 60, -30 and -3 are left, and 40 of 60 is two thirds: 80, -40 and -4. The vertical one
    // moves on although its own difference is below the starting limit.
    m_pCamera->Update(1.0f);
    EXPECT_FLOAT_EQ(pOffsets[0], 80.0f);
    EXPECT_FLOAT_EQ(pOffsets[4], -4.0f);
    m_pCamera->Update(1.0f);  // the last step reaches all five in the same frame
    // Compared exactly, unlike the steps before, so the last step has to land on the desired
    // values without a rounding rest.
    EXPECT_EQ(pOffsets[0], 100.0f);
    EXPECT_EQ(pOffsets[3], -50.0f);
    EXPECT_EQ(pOffsets[4], -5.0f);
}

// With IgnoreSlomo set the camera divides its step by the clock's speed. The offset runs at 40
// units a second toward a target of 400, too far to reach here, so each gain shows the length of
// the step the camera used.
TEST_F(CameraComponentTest, IgnoreSlomoKeepsNormalSpeedInSlowMotion) {
    CGameManager* pGame = CGameManager::GetInstance();
    ASSERT_NE(pGame, nullptr);
    // The registry of the test world has to be put back, or name lookups would go to the manager's
    // own.
    IEntityRegistry::Install(&m_registry);  // the manager installed itself
    pGame->SetSlomo(0.5f, 0.0f);
    m_pCamera->m_fParamsInterp = 40.0f;
    m_pCamera->m_fDesiredExtraZDist = 400.0f;
    m_pCamera->Update(1.0f);  // the scaled step
    EXPECT_FLOAT_EQ(m_pCamera->GetCurrentOffsets()[0], 40.0f);
    SComponentMessage message(m_pKeys->m_sCAMERA, CRntString("IgnoreSlomo"), E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("b", 1);
    ASSERT_EQ(m_pCamera->OnMessage(message), E_MESSAGE_HANDLED);
    EXPECT_TRUE(m_pCamera->IsIgnoringSlomo());
    m_pCamera->Update(1.0f);  // a 1 s step of a half-speed clock is 2 s of camera time
    // Two seconds at 40 units add 80 to the 40 from before.
    EXPECT_FLOAT_EQ(m_pCamera->GetCurrentOffsets()[0], 120.0f);
    // A stopped clock divides nothing: the step stays as given.
    pGame->SetSlomo(0.0f, 0.0f);
    m_pCamera->Update(1.0f);
    // One more plain second adds 40. Dividing by a speed of 0 would have sent the offset to its
    // target.
    EXPECT_FLOAT_EQ(m_pCamera->GetCurrentOffsets()[0], 160.0f);
    // The manager is a singleton, so it is destroyed here to keep its slow motion out of later
    // tests, and the test world's registry is installed once more.
    CGameManager::DestroyInstance();
    IEntityRegistry::Install(&m_registry);
}

// Periodic mode splits the work: the desired camera is recomputed once every 0.15 s, and the
// current one blends toward it on each tick. Immediate mode recomputes on each tick and copies the
// result.
TEST_F(CameraComponentTest, PeriodicModeRecomputesEveryPeriodImmediateEveryTick) {
    m_pCamera->ActivateCtrl(m_pFraming, true);
    m_pFraming->m_vFrame = CVector3D(1000.0f, 0.0f, -1000.0f);
    // Setting up may already have counted updates, so the later counts are taken as differences.
    const int32_t iStart = m_pFraming->m_iUpdates;
    float fLastX = m_pFraming->m_vCurrentPos.x;
    for (int32_t iFrame = 1; iFrame <= 10; ++iFrame) {
        m_pCamera->Update(0.05f);
        // The current camera blends toward the desired one every frame after the first recomputation.
        if (iFrame > 3) {
            // Most of these frames bring no recomputation, so x can grow in them only through the
            // blend.
            EXPECT_GT(m_pFraming->m_vCurrentPos.x, fLastX) << iFrame;
        }
        fLastX = m_pFraming->m_vCurrentPos.x;
    }
    // 10 frames of 0.05 s: a recomputation at 0.15, 0.30 and 0.45 s.
    EXPECT_EQ(m_pFraming->m_iUpdates - iStart, 3);
    m_pFraming->SetInterpMode(CCameraCtrl::E_INTERP_IMMEDIATE);
    const int32_t iImmediate = m_pFraming->m_iUpdates;
    for (int32_t iFrame = 0; iFrame < 4; ++iFrame) m_pCamera->Update(0.05f);
    EXPECT_EQ(m_pFraming->m_iUpdates - iImmediate, 4);
    EXPECT_EQ(m_pFraming->m_vCurrentPos, m_pFraming->m_vDesiredPos);  // blend factor 1
}

// The depth is the distance along z minus 500, raised to at least 1. A fixed depth of 0 or more
// replaces it, and -1 means there is none. The entity at 2000 is 3000 away, which gives 2500.
TEST_F(CameraComponentTest, FocusDepthByModeAndFixedValue) {
    CEntity* pHero = m_pHero;
    struct SCase {
        float fEntityZ;
        float fFixed;
        float fExpected;
    } aCases[] = {
        {0.0f, -1.0f, 500.0f},                          // |0 - -1000| - 500
        {-800.0f, -1.0f, 1.0f},                         // 200 - 500 is below 1
        {-1500.0f, -1.0f, 1.0f},                        // behind: |dz| = 500, 0 raised to 1
        {2000.0f, -1.0f, 2500.0f}, {0.0f, 0.0f, 0.0f},  // a fixed depth of 0 is kept
        {0.0f, 320.0f, 320.0f},
    };
    for (const SCase& c : aCases) {
        pHero->SetPosition(false, CVector3D(0.0f, 0.0f, c.fEntityZ));
        m_pCamera->SetFixedFocusDepth(c.fFixed);
        EXPECT_EQ(m_pCamera->ComputeFocusDepth(pHero, CVector3D(0.0f, 0.0f, -1000.0f)), c.fExpected) << c.fEntityZ;
    }
    // Back to no fixed depth, so the missing entity is what decides. The answer is a plain 0, not
    // the lower limit of 1.
    m_pCamera->SetFixedFocusDepth(-1.0f);
    EXPECT_EQ(m_pCamera->ComputeFocusDepth(nullptr, CVector3D()), 0.0f);
}

// The controller's mode says where the ears are: 0 gives no listener, 1 puts it at the camera, 2
// at the point in focus. The focus point is the position plus the direction times the depth, here
// z 30 + 300 = 330.
TEST_F(CameraComponentTest, SoundListenerByMode) {
    m_pCamera->ActivateCtrl(m_pFraming, true);
    m_pFraming->m_vCurrentPos = CVector3D(10.0f, 20.0f, 30.0f);
    m_pFraming->m_vCurrentDir = CVector3D(0.0f, 0.0f, 1.0f);
    m_pFraming->m_fCurrentFocusDepth = 300.0f;
    // A value no mode would produce here, so an answer of false can also be checked for leaving
    // the outputs alone.
    const CVector3D vUnset(-7.0f, -7.0f, -7.0f);
    CVector3D vPosition = vUnset;
    CVector3D vUp = vUnset;
    CVector3D vLook = vUnset;
    EXPECT_FALSE(m_pCamera->GetSoundListener(vPosition, vUp, vLook));
    EXPECT_EQ(vPosition, vUnset);
    EXPECT_EQ(vLook, vUnset);
    m_pFraming->m_iListener = 1;
    ASSERT_TRUE(m_pCamera->GetSoundListener(vPosition, vUp, vLook));
    EXPECT_EQ(vPosition, CVector3D(10.0f, 20.0f, 30.0f));
    // The look value is a point in the world, not a direction: from the camera it is the focus
    // point.
    EXPECT_EQ(vLook, CVector3D(10.0f, 20.0f, 330.0f));
    EXPECT_FLOAT_EQ(vUp.y, 1.0f);
    m_pFraming->m_iListener = 2;
    ASSERT_TRUE(m_pCamera->GetSoundListener(vPosition, vUp, vLook));
    EXPECT_EQ(vPosition, CVector3D(10.0f, 20.0f, 330.0f));
    // At the focus point itself the look point is placed one unit further along the view, which
    // keeps the two apart.
    EXPECT_EQ(vLook, CVector3D(10.0f, 20.0f, 331.0f));
    // The script override's mode wins over the controller's.
    m_pCamera->SetSoundListenerOverride(true, 0);
    // The controller still asks for mode 2, so the refusal can come only from the override's 0.
    EXPECT_FALSE(m_pCamera->GetSoundListener(vPosition, vUp, vLook));
}

// A logic camera carries settings as well as an optional controller name. Without the name the
// settings still reach the dynamic controller and the component, but nothing is activated.
TEST_F(CameraComponentTest, LogicCameraWithoutControllerConfiguresDynamicOnly) {
    SLogicCamera camera(CRntString("CamA"));
    camera.m_fSafeZoneX = 0.6f;
    camera.m_fSafeZoneY = 0.4f;
    camera.m_fExtraZDistance = 250.0f;
    camera.m_fSwitchValue = 50.0f;
    m_pCamera->ActivateRailCamera(camera, true, true, true);
    EXPECT_EQ(m_pDynamic->m_fSafeZonePctX, 0.6f);
    EXPECT_EQ(m_pDynamic->m_fSafeZonePctY, 0.4f);
    // Stored as the desired offset, so the camera glides to it over the following updates instead
    // of jumping.
    EXPECT_EQ(m_pCamera->m_fDesiredExtraZDist, 250.0f);
    EXPECT_EQ(m_pCamera->GetTargetEntity(), m_pHero);
    // The camera's switch value of 50 ends up as the default field of view.
    EXPECT_EQ(m_pCamera->GetDefaultFov(), 50.0f);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), nullptr);
    EXPECT_TRUE(m_pCamera->GetLastLogicCameraName() == "CamA");
    // Naming the controller activates it.
    camera.m_sController = m_pKeys->m_sZOOM;
    m_pCamera->ActivateRailCamera(camera, true, false, true);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), m_pZoom);
}

// Vectors travel through the message parameters by pointer under the format "o": a query answers
// with a pointer to read from, and a set hands one in.
TEST_F(CameraComponentTest, PositionMessageRoundTripsAVector) {
    m_pCamera->ActivateCtrl(m_pFraming, true);
    m_pFraming->m_vCurrentPos = CVector3D(1.0f, 2.0f, 3.0f);
    SComponentMessage query(m_pKeys->m_sCAMERA, CRntString("Pos"), E_MESSAGE_QUERY);
    ASSERT_EQ(m_pCamera->OnMessage(query), 1);
    CVector3D* pAnswer = nullptr;
    query.m_Parameters.ReadFormatFromStart("o", &pAnswer);
    ASSERT_NE(pAnswer, nullptr);
    // Copied out first, so changing x edits a local vector and the controller can move only
    // through the set message.
    CVector3D vRead = *pAnswer;
    EXPECT_EQ(vRead, CVector3D(1.0f, 2.0f, 3.0f));
    vRead.x = 9.0f;
    SComponentMessage set(m_pKeys->m_sCAMERA, CRntString("Pos"), E_MESSAGE_SET);
    CVector3D* pValue = &vRead;
    // The pointer itself is written, not the three floats, so vRead has to stay alive until the
    // message has been handled.
    set.m_Parameters.WriteFormat("o", pValue);
    EXPECT_EQ(m_pCamera->OnMessage(set), 1);
    EXPECT_EQ(m_pFraming->m_vCurrentPos, CVector3D(9.0f, 2.0f, 3.0f));
    // A command without its reference moves nothing and answers 0.
    SComponentMessage empty(m_pKeys->m_sCAMERA, CRntString("DestDir"), E_MESSAGE_SET);
    EXPECT_EQ(m_pCamera->OnMessage(empty), 0);
}

// Cases in which the safe-zone fit must leave the camera or the distances as they are: no fraction
// set, an entity exactly at the camera, and an entity behind it.
TEST_F(CameraComponentTest, SafeZoneGuardsChangeNothing) {
    m_pCamera->ActivateCtrl(m_pFraming, true);
    CEntity* pBoss = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Boss01"));
    m_pCamera->AddSafeZoneEntity(m_pHero);
    m_pCamera->AddSafeZoneEntity(pBoss);
    pBoss->SetPosition(false, CVector3D(5000.0f, 0.0f, 0.0f));  // far outside the view
    const CVector3D vPosition(0.0f, 0.0f, -1000.0f);
    const CVector3D vDirection(0.0f, 0.0f, 1.0f);
    m_pFraming->m_fSafeZonePctX = 0.0f;
    m_pFraming->m_fSafeZonePctY = -1.0f;
    // Neither 0 nor -1 switches an axis on, so even the boss far outside the view does not move
    // the camera.
    EXPECT_EQ(m_pFraming->FitSafeZone(vPosition, vDirection), vPosition);
    // With a fraction the fit backs off along the view.
    m_pFraming->m_fSafeZonePctX = 0.5f;
    // The view points along +z, so backing off to bring the boss in means a z below -1000.
    EXPECT_LT(m_pFraming->FitSafeZone(vPosition, vDirection).z, -1000.0f);
    // The entity at the camera itself: no push, the distances kept.
    m_pHero->SetPosition(false, vPosition);
    CVector3D vCamera = vPosition;
    // Recognisable start values: if the distances were touched in the next call, 3 and 4 would be
    // gone.
    float fDistX = 3.0f;
    float fDistY = 4.0f;
    m_pFraming->KeepEntityInSafeZone(true, vCamera, true, fDistX, fDistY, vDirection, 0.0f, m_pHero, 0.5f, -1.0f,
                                     false);
    // With the entity at the camera there is no depth to project with, so the call has to return
    // before it works out a push.
    EXPECT_EQ(vCamera, vPosition);
    EXPECT_EQ(fDistX, 3.0f);
    EXPECT_EQ(fDistY, 4.0f);
    // Behind the camera: both distances the largest float, outside.
    m_pHero->SetPosition(false, CVector3D(0.0f, 0.0f, -2000.0f));
    EXPECT_FALSE(m_pFraming->KeepEntityInSafeZone(true, vCamera, true, fDistX, fDistY, vDirection, 0.0f, m_pHero, 0.5f,
                                                  -1.0f, false));
    // The largest float marks an entity that cannot be placed on the screen. The camera must not
    // be moved for it either.
    EXPECT_EQ(fDistX, FLT_MAX);
    EXPECT_EQ(vCamera, vPosition);
    // The list gives the boss up before it is destroyed.
    m_pCamera->RemoveSafeZoneEntity(pBoss);
    base::mem::Delete(pBoss);
}

TEST_F(CameraComponentTest, AnEntityOutsideTheSafeZoneIsPushedBackToItsEdge) {
    m_pCamera->ActivateCtrl(m_pFraming, true);
    // Setting the target also enters it in the safe-zone list, so no separate add is needed for
    // the fit to see the hero.
    m_pCamera->SetTargetEntityByName(CRntString("Hero"));
    m_pHero->SetPosition(false, CVector3D(600.0f, 0.0f, 0.0f));
    m_pFraming->m_fSafeZonePctX = 0.5f;
    m_pFraming->Update();
    // Half of the half width at depth 1000 with a 45 degree field of view.
    const float fHalf = 0.5f * std::tan(22.5f * 3.14159265f / 180.0f) * 1000.0f;
    // tan(22.5°) * 1000 is about 414, half of that 207, so the camera moves to x 600 - 207 = 393,
    // just far enough to put the hero on the edge.
    EXPECT_NEAR(m_pFraming->m_vDesiredPos.x, 600.0f - fHalf, 0.5f);
    // The push is sideways only; the distance to the scene must stay exactly as framed.
    EXPECT_EQ(m_pFraming->m_vDesiredPos.z, -1000.0f);
    // Asks again from the corrected position. The distances start at the largest float, so the 0.5
    // below has to be written by the call.
    CVector3D vCamera = m_pFraming->m_vDesiredPos;
    float fDistX = FLT_MAX;
    float fDistY = FLT_MAX;
    EXPECT_TRUE(m_pFraming->KeepEntityInSafeZone(false, vCamera, true, fDistX, fDistY, m_pFraming->m_vDesiredDir, 0.0f,
                                                 m_pHero, 0.5f, -1.0f, false));
    // The distance is a share of the half width. The hero stands exactly on the 0.5 limit, and the
    // limit counts as inside.
    EXPECT_EQ(fDistX, 0.5f);
    // Without a fraction the axis is off: the framing stays.
    m_pFraming->m_fSafeZonePctX = -1.0f;
    m_pFraming->Update();
    EXPECT_EQ(m_pFraming->m_vDesiredPos.x, 0.0f);
}

TEST_F(CameraComponentTest, SafeZoneListKeepsThePlayerLast) {
    CEntity* pBoss = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Boss01"));
    // The registry slot lets the boss be found by name. The slot is emptied again before the boss
    // is deleted, so no lookup can meet a dead entity.
    m_registry.m_apEntities[1] = pBoss;
    m_pCamera->AddSafeZoneEntity(pBoss);
    m_pCamera->AddSafeZoneEntity(m_pHero);
    CEntity* pOther = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Guard"));
    m_pCamera->AddSafeZoneEntity(pOther);
    auto& list = m_pCamera->GetSafeZoneEntities();
    ASSERT_EQ(list.GetCount(), 3);
    // The guard was added after the hero but goes in before him: boss, guard, hero.
    EXPECT_EQ(list.GetNodeAt(1)->m_value.m_wpEntity.Get(), pOther);
    EXPECT_EQ(list.GetTail()->m_value.m_wpEntity.Get(), m_pHero);
    // A list without the player takes no one else.
    m_pCamera->RemoveSafeZoneEntity(m_pHero);
    m_pCamera->RemoveSafeZoneEntity(pOther);
    m_pCamera->AddSafeZoneEntity(pOther);
    // Only the boss is left, and with the hero gone the guard is refused, so the count stays at 1.
    EXPECT_EQ(list.GetCount(), 1);
    // Saved and restored.
    m_pCamera->RemoveAllSafeZoneEntities();
    EXPECT_EQ(list.GetCount(), 0);
    m_pCamera->RestoreSafeZoneEntities();
    ASSERT_EQ(list.GetCount(), 1);
    // A restored entry starts with its distance at the largest float, as not yet measured, and
    // does not bring an old value back.
    EXPECT_EQ(list.GetHead()->m_value.m_fDistX, FLT_MAX);
    m_registry.m_apEntities[1] = nullptr;
    base::mem::Delete(pOther);
    base::mem::Delete(pBoss);
}

// Pushing stores the offsets and the target on a stack, and popping puts them back and drops the
// entry. Both are changed in between, so each has to be restored on its own.
TEST_F(CameraComponentTest, SavedValuesRestoreOffsetsAndTarget) {
    CEntity* pBoss = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Boss01"));
    m_registry.m_apEntities[1] = pBoss;
    m_pCamera->SetTargetEntityByName(CRntString("Hero"));
    m_pCamera->m_fDesiredVerticalOffset = 120.0f;
    m_pCamera->PushCameraValues();
    m_pCamera->m_fDesiredVerticalOffset = -40.0f;
    m_pCamera->SetTargetEntityByName(CRntString("Boss01"));
    // A new target takes the head of the safe-zone list.
    EXPECT_EQ(m_pCamera->GetSafeZoneEntities().GetHead()->m_value.m_wpEntity.Get(), pBoss);
    m_pCamera->PopCameraValues();
    EXPECT_EQ(m_pCamera->m_fDesiredVerticalOffset, 120.0f);
    EXPECT_EQ(m_pCamera->GetTargetEntity(), m_pHero);
    // Going back to the hero must also take the boss out of the list; with both in it the count
    // would be 2.
    EXPECT_EQ(m_pCamera->GetSafeZoneEntities().GetCount(), 1);
    EXPECT_EQ(m_pCamera->GetSavedValuesCount(), 0);
    m_pCamera->PopCameraValues();  // an empty stack changes nothing
    EXPECT_EQ(m_pCamera->GetTargetEntity(), m_pHero);
    m_registry.m_apEntities[1] = nullptr;
    base::mem::Delete(pBoss);
}

// The input component is a plain component set up under the input name and added to the hero. Edit
// mode has to find it there by that name and switch it off, then on again when the mode ends.
TEST_F(CameraComponentTest, EditModeSwitchesThePlayersInput) {
    CComponent* pInput = CreateComponent<CComponent>(CComponent::GetStaticType());
    ASSERT_NE(pInput, nullptr);
    pInput->Setup(m_pKeys->m_sINPUT, 0, 0.0f);
    m_pHero->AddComponent(pInput);
    m_pCamera->ActivateCtrl(m_pFraming, true);
    SComponentMessage on(m_pKeys->m_sCAMERA, CRntString("EditMode"), E_MESSAGE_SET);
    on.m_Parameters.WriteFormat("b", 1);
    ASSERT_EQ(m_pCamera->OnMessage(on), E_MESSAGE_HANDLED);
    EXPECT_TRUE(m_pCamera->IsEditMode());
    EXPECT_FALSE(pInput->IsEnabled());
    SComponentMessage query(m_pKeys->m_sCAMERA, CRntString("EditMode"), E_MESSAGE_QUERY);
    ASSERT_EQ(m_pCamera->OnMessage(query), E_MESSAGE_HANDLED);
    // The format "b" is read into a single char, so a wider variable would be filled only in part.
    char cAnswer = 0;
    query.m_Parameters.ReadFormatFromStart("b", &cAnswer);
    EXPECT_EQ(cAnswer, 1);
    SComponentMessage off(m_pKeys->m_sCAMERA, CRntString("EditMode"), E_MESSAGE_SET);
    off.m_Parameters.WriteFormat("b", 0);
    ASSERT_EQ(m_pCamera->OnMessage(off), E_MESSAGE_HANDLED);
    EXPECT_TRUE(pInput->IsEnabled());
}

TEST_F(CameraComponentTest, ViewAndListenerComeFromTheTopController) {
    m_pCamera->ActivateCtrlByName(CRntString("NoSuchCtrl"), false);  // no controller of the name
    EXPECT_EQ(m_pCamera->GetTopCtrl(), nullptr);
    // Places a controller while the active list is still empty, so the position has to go to the
    // first one created and not to the top.
    m_pCamera->PlaceFirstCtrl(CVector3D(5.0f, 6.0f, 2000.0f), CVector3D(0.0f, 0.0f, -1.0f));
    CTestCameraCtrl* pFirst = static_cast<CTestCameraCtrl*>(m_pCamera->GetFirstCtrl());
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst, m_pCombat);  // the first of the creation order that exists
    EXPECT_EQ(pFirst->m_vCurrentPos, CVector3D(5.0f, 6.0f, 2000.0f));
    // The lookup folds letter case, and this name reaches the same controller as its key does.
    m_pCamera->ActivateCtrlByName(CRntString("ZOOM"), false);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), m_pZoom);
    CVector3D vPosition;
    CVector3D vDirection;
    ASSERT_TRUE(m_pCamera->GetView(vPosition, vDirection));
    EXPECT_EQ(vPosition, m_pZoom->m_vCurrentPos);
    EXPECT_EQ(vDirection, m_pZoom->m_vCurrentDir);
    EXPECT_EQ(m_pCamera->GetActiveFreeCameraCtrl(), nullptr);  // only the controller of that name
    ASSERT_EQ(CCameraComponent::Of(m_pEntity), m_pCamera);
    EXPECT_EQ(CCameraComponent::Of(nullptr), nullptr);
    // Different from the default set on the next line, so the two sources cannot be mixed up. Once
    // the list is empty the same query has to fall back to 60.
    m_pZoom->m_fCurrentFov = 30.0f;
    m_pCamera->SetDefaultFov(60.0f);
    EXPECT_FLOAT_EQ(m_pCamera->GetCurrentFov(), 30.0f);  // the top controller's
    m_pZoom->m_iListener = 1;
    CVector3D vTarget;
    CVector3D vUp;
    EXPECT_TRUE(m_pCamera->GetSoundListener(vPosition, vUp, vTarget));
    // Leaving the scenario: the override cleared; unloading: every controller out.
    m_pCamera->SetSoundListenerOverride(true, 0);
    // Clearing the override gives the choice back to the controller, whose mode 1 has a listener.
    // Had the override's 0 stayed in force, the query below would answer false.
    m_pCamera->SetSoundListenerOverride(false, 0);
    m_pCamera->ResetCtrls();
    EXPECT_TRUE(m_pCamera->GetSoundListener(vPosition, vUp, vTarget));
    m_pCamera->DeactivateAll();
    EXPECT_EQ(m_pCamera->GetTopCtrl(), nullptr);
    // Emptying the list tells the top controller once, as a normal hand-over would.
    EXPECT_EQ(m_pZoom->m_iDeactivations, 1);
    vPosition = CVector3D(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(m_pCamera->GetView(vPosition, vDirection));
    EXPECT_EQ(vPosition, CVector3D(1.0f, 2.0f, 3.0f));   // nothing written
    EXPECT_FLOAT_EQ(m_pCamera->GetCurrentFov(), 60.0f);  // no top: the default
}

}  // namespace
