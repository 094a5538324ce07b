// Doubles for the placement tests.
#include "tests/game/core/entity/PlacementTestTypes.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "game/core/types/TypeRegistration.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace entity_test {

DEFINE_TYPE(CTestMover) {}
DEFINE_TYPE_AS(CTestInterpolation, "CInterpolationComponent") {}
DEFINE_TYPE_AS(CTestModelUpdater, "CModelUpdaterComponent") {}
DEFINE_TYPE_AS(CTestNavigation, "CAINavigationComponent") {}
DEFINE_TYPE_AS(CTestTarget, "CTargetComponent") {}
DEFINE_TYPE_AS(CTestInput, "CInputComponent") {}
DEFINE_TYPE_AS(CTestMagic, "CMagicComponent") {}
DEFINE_TYPE_AS(CTestScenarioCollision, "CScenarioCollisionComponent") {}
DEFINE_TYPE_AS(CTestPositionalSound, "CPositionalSoundComponent") {}

SPlacementWorld*& CurrentPlacementWorld() {
    static SPlacementWorld* s_pWorld = nullptr;
    return s_pWorld;
}

namespace {

template <class T>
T* As(CComponent* p) {
    T* pTyped = dynamic_cast<T*>(p);
    EXPECT_NE(pTyped, nullptr);
    return pTyped;
}

void Call(const char* szFormat, float a = 0.0f, float b = 0.0f, float c = 0.0f) {
    char szText[128];
    std::snprintf(szText, sizeof(szText), szFormat, a, b, c);
    CurrentPlacementWorld()->m_Calls.emplace_back(szText);
}

// Where the segment crosses the plane y = fY going down, if it does.
bool CrossesDown(const CVector3D& a, const CVector3D& b, float fY, CVector3D& vHit) {
    if (!(a.y >= fY && b.y < fY)) return false;
    const float t = (a.y - fY) / (a.y - b.y);
    vHit = a + (b - a) * t;
    return true;
}

char s_WallPoly;
char s_FloorPoly;

CScenarioPoly* WallPoly() { return reinterpret_cast<CScenarioPoly*>(&s_WallPoly); }
CScenarioPoly* FloorPoly() { return reinterpret_cast<CScenarioPoly*>(&s_FloorPoly); }

}  // namespace

void SPlacementWorld::Install() {
    CurrentPlacementWorld() = this;
    SEntityPlacementSeams& s = g_EntityPlacementSeams;
    s.FindFloorBelow = [](CComponent*, const CVector3D& v, float fDistance, CVector3D& vOut) {
        Call("FindFloorBelow %.0f", fDistance);
        CVector3D vHit;
        if (!CrossesDown(v, v - CVector3D(0.0f, fDistance, 0.0f), CurrentPlacementWorld()->m_fFloorY, vHit)) return false;
        vOut = vHit;
        return true;
    };
    s.PlaceMovement = [](CComponent* p, const CVector3D& v) {
        As<CTestMover>(p)->m_vPosition = v;
        As<CTestMover>(p)->m_vVelocity = CVector3D(0.0f, 0.0f, 0.0f);
    };
    s.SetMovementDirection = [](CComponent* p, const CVector3D& vAngles, const CVector3D& vFacing) {
        As<CTestMover>(p)->m_vDirection = vAngles;
        As<CTestMover>(p)->m_vFacing = vFacing;
    };
    s.GetMovementVelocity = [](CComponent* p) { return As<CTestMover>(p)->m_vVelocity; };
    s.StopMovement = [](CComponent* p, bool) { ++As<CTestMover>(p)->m_iStops; };
    s.ResetMotion = [](CComponent* p) { ++As<CTestMover>(p)->m_iResets; };
    s.IsMovementRising = [](CComponent* p) { return As<CTestMover>(p)->m_bRising; };
    s.IsInterpolationEnabled = [](CComponent* p) { return As<CTestInterpolation>(p)->m_bOn; };
    s.GetInterpolatedPosition = [](CComponent* p, CVector3D& v) {
        v = As<CTestInterpolation>(p)->m_vPosition;
        return true;
    };
    s.SetInterpolatedPosition = [](CComponent* p, const CVector3D& v) { As<CTestInterpolation>(p)->m_vPosition = v; };
    s.SetInterpolationRotation = [](CComponent* p, const CVector3D& v) { As<CTestInterpolation>(p)->m_vRotation = v; };
    s.GetModelItem = [](CComponent* p) -> engine::items::IPlaceableItem* { return As<CTestModelUpdater>(p)->m_pItem; };
    s.GetVerticalModelOffset = [](CComponent* p) { return As<CTestModelUpdater>(p)->m_fOffset; };
    s.GetNodePosition = [](CComponent* p, const CRntString& sNode, CVector3D& v) {
        auto& nodes = As<CTestModelUpdater>(p)->m_Nodes;
        auto it = nodes.find(sNode.CStr());
        if (it == nodes.end()) return false;
        v = it->second;
        return true;
    };
    s.ReapplyActionTime = [](CComponent*) { Call("ReapplyActionTime"); };
    s.RequestAction = [](CComponent*, const char* szAction) {
        CurrentPlacementWorld()->m_Calls.push_back(std::string("RequestAction ") + szAction);
    };
    s.SetScenarioCollisionPosition = [](CComponent* p, const CVector3D& v) {
        As<CTestScenarioCollision>(p)->m_vPosition = v;
    };
    s.SetScenarioCollisionDirection = [](CComponent* p, const CVector3D& v) {
        As<CTestScenarioCollision>(p)->m_vDirection = v;
    };
    s.SetNavigationFacing = [](CComponent* p, const CVector3D& v) { As<CTestNavigation>(p)->m_vFacing = v; };
    s.GetTargetEntity = [](CComponent* p) { return As<CTestTarget>(p)->m_Target.Get(); };
    s.ResetInputState = [](CComponent* p) { ++As<CTestInput>(p)->m_iResets; };
    s.SetInputPauseTime = [](CComponent* p, float f) { As<CTestInput>(p)->m_fPause = f; };
    s.GetInputMovement = [](CComponent* p) { return As<CTestInput>(p)->m_pMovement; };
    s.OnOwnerMoved = [](CComponent* p) { ++As<CTestMagic>(p)->m_iMoves; };
    s.IsCollidingWithAnyEntity = [](CEntity*, float x, float, float) {
        Call("Colliding %.1f", x);
        const auto& blocked = CurrentPlacementWorld()->m_BlockedX;
        return std::find(blocked.begin(), blocked.end(), x) != blocked.end();
    };
    s.SetupPositionalSound = [](CComponent* p, const SPositionalSoundSetup& setup) {
        As<CTestPositionalSound>(p)->m_Setup = setup;
    };
    s.StopPositionalSound = [](CComponent* p, float fFade) { As<CTestPositionalSound>(p)->m_fStoppedWith = fFade; };
    s.GetPositionalSoundName = [](CComponent* p) -> const CRntString* {
        auto* pSound = As<CTestPositionalSound>(p);
        return pSound->m_fStoppedWith < 0.0f ? &pSound->m_Setup.m_asSounds[0] : nullptr;
    };
    s.GetPositionalSoundFadeOut = [](CComponent* p) { return As<CTestPositionalSound>(p)->m_Setup.m_fFadeOutTime; };
    s.EndFreezeClock = [](bool) { Call("EndFreezeClock"); };
    s.SegmentTest = [](CScenario*, const CVector3D& a, int32_t iMask, const CVector3D& b, CVector3D*, CVector3D*,
                       bool bNearest) -> CScenarioPoly* {
        EXPECT_TRUE(bNearest);
        Call("SegmentTest y %.1f -> %.1f mask %.0f", a.y, b.y, static_cast<float>(iMask));
        const SPlacementWorld& w = *CurrentPlacementWorld();
        if ((a.x - w.m_fWallX) * (b.x - w.m_fWallX) > 0.0f || a.x == b.x) return nullptr;
        const float t = (w.m_fWallX - a.x) / (b.x - a.x);
        const float y = a.y + (b.y - a.y) * t;
        return y >= w.m_fWallYMin && y <= w.m_fWallYMax ? WallPoly() : nullptr;
    };
    s.SegmentTestFloor = [](CScenario*, const CVector3D& a, int32_t, const CVector3D& b, float fThreshold,
                            CVector3D* pHit, CVector3D* pSecond) -> CScenarioPoly* {
        Call("SegmentTestFloor %.2f", fThreshold);
        CVector3D vHit;
        if (!CrossesDown(a, b, CurrentPlacementWorld()->m_fFloorY, vHit)) return nullptr;
        if (pHit != nullptr) *pHit = vHit;
        if (pSecond != nullptr) *pSecond = CVector3D(0.0f, 1.0f, 0.0f);
        return FloorPoly();
    };
    s.SegmentTestFloorAny = [](CScenario*, const CVector3D& a, const CVector3D& b, float fThreshold, CVector3D* pHit,
                               CVector3D*) -> CScenarioPoly* {
        Call("SegmentTestFloorAny %.2f", fThreshold);
        CVector3D vHit;
        if (!CrossesDown(a, b, CurrentPlacementWorld()->m_fFloorY, vHit)) return nullptr;
        if (pHit != nullptr) *pHit = vHit;
        return FloorPoly();
    };
    s.AddEntityToScenario = [](CScenario* pScenario, CEntity* pEntity) { pEntity->SetScenario(pScenario); };
    s.GetScenarioEntities = [](CScenario*) { return CurrentPlacementWorld()->m_pScenarioEntities; };
    s.AddTriggerLauncher = [](CScenario*, CEntity*) { Call("AddTriggerLauncher"); };
    s.RemoveTriggerLauncher = [](CScenario*, CEntity*) { Call("RemoveTriggerLauncher"); };
    s.GetTeamMembers = []() -> const base::global::CRntList<base::global::CWeakPtr<CEntity>>* {
        return &CurrentPlacementWorld()->m_Team;
    };
    s.DistributeAttackers = []() { Call("DistributeAttackers"); };
    s.IsAlive = [](const CEntity* p) {
        const auto& dead = CurrentPlacementWorld()->m_Dead;
        return std::find(dead.begin(), dead.end(), p) == dead.end();
    };
    s.WorldToScreen = [](const CVector3D&, int32_t& x, int32_t& y) {
        x = CurrentPlacementWorld()->m_iScreenX;
        y = CurrentPlacementWorld()->m_iScreenY;
        return CurrentPlacementWorld()->m_bProjects;
    };
}

void SPlacementWorld::Uninstall() {
    g_EntityPlacementSeams = SEntityPlacementSeams();
    CurrentPlacementWorld() = nullptr;
}

}  // namespace entity_test
