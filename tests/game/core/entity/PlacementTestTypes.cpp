// Doubles for the placement tests.
#include "tests/game/core/entity/PlacementTestTypes.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/core/entity/IEntityModel.h"
#include "game/core/entity/IEntityMotion.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/IEntityWorld.h"
#include "game/core/types/TypeRegistration.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace entity_test {

// Answers the motion, model, sound, world and registry interfaces for placement tests from plain
// fields. Calls that concern a component are cast to its test class, whose fields they read or
// write; calls about the surroundings are worked out from the SPlacementWorld record, with one
// floor plane and one wall plane as the whole geometry. Many of the latter also leave a text line
// in m_Calls, so tests can check order and arguments. Install must come first, because the doubles
// reach the record through CurrentPlacementWorld() without a null check.
DEFINE_TYPE(CTestMover) {}
DEFINE_TYPE(CTestInterpolation) {}
DEFINE_TYPE(CTestModelUpdater) {}
DEFINE_TYPE(CTestTarget) {}
DEFINE_TYPE(CTestInput) {}
DEFINE_TYPE(CTestMagic) {}
// Registered under the real component's class name, so a search by that name finds the test class.
DEFINE_TYPE_AS(CTestScenarioCollision, "CScenarioCollisionComponent") {}
DEFINE_TYPE_AS(CTestPositionalSound, "CPositionalSoundComponent") {}

SPlacementWorld*& CurrentPlacementWorld() {
    static SPlacementWorld* s_pWorld = nullptr;
    return s_pWorld;
}

namespace {

// A component of the wrong class fails the expectation, but the test runs on and null is returned.
// Callers use the result at once, so they have to be handed the matching test class.
template <class T>
T* As(CComponent* p) {
    T* pTyped = dynamic_cast<T*>(p);
    EXPECT_NE(pTyped, nullptr);
    return pTyped;
}

// Takes formats with none to three floating-point placeholders; printf ignores surplus arguments.
// Integers must be cast to float first, as SegmentTest does with its mask. Lines longer than 127
// characters are cut.
void Call(const char* szFormat, float a = 0.0f, float b = 0.0f, float c = 0.0f) {
    char szText[128];
    std::snprintf(szText, sizeof(szText), szFormat, a, b, c);
    CurrentPlacementWorld()->m_Calls.emplace_back(szText);
}

// Where the segment crosses the plane y = fY going down, if it does.
bool CrossesDown(const CVector3D& a, const CVector3D& b, float fY, CVector3D& vHit) {
    // A start exactly on the plane counts and an end exactly on it does not, which also keeps the
    // divisor below above zero. With a.y = 2, b.y = -2 and fY = 0, t is 2 / 4 = 0.5, the midpoint.
    if (!(a.y >= fY && b.y < fY)) return false;
    const float t = (a.y - fY) / (a.y - b.y);
    vHit = a + (b - a) * t;
    return true;
}

// Only the addresses of these two matter: they serve as distinct non-null handles that tests can
// compare. No polygon lies behind them, so they must not be dereferenced.
char s_WallPoly;
char s_FloorPoly;

CScenarioPoly* WallPoly() { return reinterpret_cast<CScenarioPoly*>(&s_WallPoly); }
CScenarioPoly* FloorPoly() { return reinterpret_cast<CScenarioPoly*>(&s_FloorPoly); }

// The motion calls answered from the test components.
class CTestPlacementMotion : public IEntityMotion {
public:
    bool FindFloorBelow(CComponent*, const CVector3D& v, float fDistance, CVector3D& vOut) override {
        Call("FindFloorBelow %.0f", fDistance);
        CVector3D vHit;
        // From height 1 over a floor at 0, a distance of 3 ends at -2 and hits. A distance of 1
        // ends on the floor itself and finds nothing, leaving vOut untouched.
        if (!CrossesDown(v, v - CVector3D(0.0f, fDistance, 0.0f), CurrentPlacementWorld()->m_fFloorY, vHit))
            return false;
        vOut = vHit;
        return true;
    }
    void PlaceMovement(CComponent* p, const CVector3D& v) override {
        As<CTestMover>(p)->m_vPosition = v;
        // The mover starts with velocity (1, 2, 3), so a test can tell that placing it cleared the
        // velocity.
        As<CTestMover>(p)->m_vVelocity = CVector3D(0.0f, 0.0f, 0.0f);
    }
    void SetMovementDirection(CComponent* p, const CVector3D& vAngles, const CVector3D& vFacing) override {
        As<CTestMover>(p)->m_vDirection = vAngles;
        As<CTestMover>(p)->m_vFacing = vFacing;
    }
    CVector3D GetMovementVelocity(CComponent* p) override { return As<CTestMover>(p)->m_vVelocity; }
    void StopMovement(CComponent* p, bool) override { ++As<CTestMover>(p)->m_iStops; }
    void ResetMotion(CComponent* p) override { ++As<CTestMover>(p)->m_iResets; }
    bool IsMovementRising(CComponent* p) override { return As<CTestMover>(p)->m_bRising; }
    bool IsInterpolationEnabled(CComponent* p) override { return As<CTestInterpolation>(p)->m_bOn; }
    // Succeeds even when m_bOn is false; whether interpolation is on is answered separately by
    // IsInterpolationEnabled.
    bool GetInterpolatedPosition(CComponent* p, CVector3D& v) override {
        v = As<CTestInterpolation>(p)->m_vPosition;
        return true;
    }
    void SetInterpolatedPosition(CComponent* p, const CVector3D& v) override {
        As<CTestInterpolation>(p)->m_vPosition = v;
    }
    void SetInterpolationRotation(CComponent* p, const CVector3D& v) override {
        As<CTestInterpolation>(p)->m_vRotation = v;
    }
    void SetScenarioCollisionPosition(CComponent* p, const CVector3D& v) override {
        As<CTestScenarioCollision>(p)->m_vPosition = v;
    }
    void SetScenarioCollisionDirection(CComponent* p, const CVector3D& v) override {
        As<CTestScenarioCollision>(p)->m_vDirection = v;
    }
    void SetNavigationFacing(CComponent* p, const CVector3D& v) override {
        // Navigation has no test class here, so this acts on the game's own component.
        As<CAINavigationComponent>(p)->SetFacing(v);
    }
    void ResetInputState(CComponent* p) override { ++As<CTestInput>(p)->m_iResets; }
    void SetInputPauseTime(CComponent* p, float f) override { As<CTestInput>(p)->m_fPause = f; }
    CComponent* GetInputMovement(CComponent* p) override { return As<CTestInput>(p)->m_pMovement; }
    void OnOwnerMoved(CComponent* p) override { ++As<CTestMagic>(p)->m_iMoves; }
};

// The model and animation calls.
class CTestPlacementModel : public IEntityModel {
public:
    engine::items::IPlaceableItem* GetModelItem(CComponent* p) override { return As<CTestModelUpdater>(p)->m_pItem; }
    float GetVerticalModelOffset(CComponent* p) override { return As<CTestModelUpdater>(p)->m_fOffset; }
    bool GetNodePosition(CComponent* p, const CRntString& sNode, CVector3D& v) override {
        auto& nodes = As<CTestModelUpdater>(p)->m_Nodes;
        // Uses find because indexing would insert the missing node at the origin and turn an
        // unknown name into a valid one.
        auto it = nodes.find(sNode.CStr());
        if (it == nodes.end()) return false;
        v = it->second;
        return true;
    }
    void ReapplyActionTime(CComponent*) override { Call("ReapplyActionTime"); }
    void RequestAction(CComponent*, const char* szAction) override {
        // Appended directly rather than through Call, which takes only numbers; the action name is
        // kept whole.
        CurrentPlacementWorld()->m_Calls.push_back(std::string("RequestAction ") + szAction);
    }
};

// The positional-sound calls.
class CTestPlacementSounds : public IEntitySounds {
public:
    void SetupPositionalSound(CComponent* p, const SPositionalSoundSetup& setup) override {
        As<CTestPositionalSound>(p)->m_Setup = setup;
    }
    void StopPositionalSound(CComponent* p, float fFade) override {
        As<CTestPositionalSound>(p)->m_fStoppedWith = fFade;
    }
    const CRntString* GetPositionalSoundName(CComponent* p) override {
        auto* pSound = As<CTestPositionalSound>(p);
        // m_fStoppedWith starts at -1, so a stop with a fade of 0 or more marks the sound as
        // stopped and its name becomes null. A later setup does not clear that mark.
        return pSound->m_fStoppedWith < 0.0f ? &pSound->m_Setup.m_asSounds[0] : nullptr;
    }
    float GetPositionalSoundFadeOut(CComponent* p) override {
        return As<CTestPositionalSound>(p)->m_Setup.m_fFadeOutTime;
    }
};

// The scenario, the other entities, the team, life and targets.
class CTestPlacementWorld : public IEntityWorld {
public:
    CScenarioPoly* SegmentTest(CScenario*, const CVector3D& a, int32_t iMask, const CVector3D& b, CVector3D*,
                               CVector3D*, bool bNearest) override {
        EXPECT_TRUE(bNearest);
        Call("SegmentTest y %.1f -> %.1f mask %.0f", a.y, b.y, static_cast<float>(iMask));
        const SPlacementWorld& w = *CurrentPlacementWorld();
        // A positive product means both ends lie on the same side of the wall. Equal x is ruled
        // out as well, since a segment lying in the wall's plane would divide by zero below.
        if ((a.x - w.m_fWallX) * (b.x - w.m_fWallX) > 0.0f || a.x == b.x) return nullptr;
        const float t = (w.m_fWallX - a.x) / (b.x - a.x);
        const float y = a.y + (b.y - a.y) * t;
        // With the wall at x = 5, a segment from (0, 1) to (10, 3) in x and y has t = 0.5 and
        // meets it at y = 2, which must lie between the two heights. Both heights default to 1e9,
        // so there is no wall at ordinary heights until a test sets them.
        return y >= w.m_fWallYMin && y <= w.m_fWallYMax ? WallPoly() : nullptr;
    }
    CScenarioPoly* SegmentTestFloor(CScenario*, const CVector3D& a, int32_t, const CVector3D& b, float fThreshold,
                                    CVector3D* pHit, CVector3D* pSecond) override {
        // The threshold is noted but has no effect on the answer, and the mask is ignored.
        Call("SegmentTestFloor %.2f", fThreshold);
        CVector3D vHit;
        if (!CrossesDown(a, b, CurrentPlacementWorld()->m_fFloorY, vHit)) return nullptr;
        if (pHit != nullptr) *pHit = vHit;
        // The second output is straight up, the normal of the flat floor.
        if (pSecond != nullptr) *pSecond = CVector3D(0.0f, 1.0f, 0.0f);
        return FloorPoly();
    }
    CScenarioPoly* SegmentTestFloorAny(CScenario*, const CVector3D& a, const CVector3D& b, float fThreshold,
                                       CVector3D* pHit, CVector3D*) override {
        Call("SegmentTestFloorAny %.2f", fThreshold);
        CVector3D vHit;
        if (!CrossesDown(a, b, CurrentPlacementWorld()->m_fFloorY, vHit)) return nullptr;
        if (pHit != nullptr) *pHit = vHit;
        return FloorPoly();
    }
    // Sets only the entity's scenario pointer. The list returned by GetScenarioEntities belongs to
    // the test and does not gain the entity.
    void AddEntityToScenario(CScenario* pScenario, CEntity* pEntity) override { pEntity->SetScenario(pScenario); }
    const base::global::CRntList<CEntity*>* GetScenarioEntities(CScenario*) override {
        return CurrentPlacementWorld()->m_pScenarioEntities;
    }
    void AddTriggerLauncher(CScenario*, CEntity*) override { Call("AddTriggerLauncher"); }
    void RemoveTriggerLauncher(CScenario*, CEntity*) override { Call("RemoveTriggerLauncher"); }
    bool IsCollidingWithAnyEntity(CEntity*, float x, float, float) override {
        Call("Colliding %.1f", x);
        const auto& blocked = CurrentPlacementWorld()->m_BlockedX;
        // Compares floats exactly, so m_BlockedX needs the very x the code computes; the logged
        // value is rounded to one decimal and may hide a difference. The other two coordinates are
        // ignored.
        return std::find(blocked.begin(), blocked.end(), x) != blocked.end();
    }
    const base::global::CRntList<base::global::CWeakPtr<CEntity>>* GetTeamMembers() override {
        return &CurrentPlacementWorld()->m_Team;
    }
    void DistributeAttackers() override { Call("DistributeAttackers"); }
    bool IsAlive(const CEntity* p) override {
        const auto& dead = CurrentPlacementWorld()->m_Dead;
        // Entities count as alive unless the test lists them in m_Dead.
        return std::find(dead.begin(), dead.end(), p) == dead.end();
    }
    CEntity* GetTargetEntity(CComponent* p) override { return As<CTestTarget>(p)->m_Target.Get(); }
};

// The null registry's answers, and the end of the time freeze noted.
class CTestPlacementRegistry : public IEntityRegistry {
public:
    void DestroyEntity(CEntity* pEntity) override {
        // Freezes the entity and deletes nothing here, so the test can still inspect it
        // afterwards.
        if (pEntity != nullptr) pEntity->Freeze();
    }
    CEntity* FindEntity(const CRntString&) const override { return nullptr; }
    CBlackboard* GetCurrentGameBlackboard() override { return nullptr; }
    void EndFreezeClock(bool) override { Call("EndFreezeClock"); }
};

CTestPlacementMotion s_Motion;
CTestPlacementModel s_Model;
CTestPlacementSounds s_Sounds;
CTestPlacementWorld s_World;
CTestPlacementRegistry s_Registry;

}  // namespace

void SPlacementWorld::Install() {
    // Set before the doubles go in, so that they have a record from their first call.
    CurrentPlacementWorld() = this;
    IEntityMotion::Install(&s_Motion);
    IEntityModel::Install(&s_Model);
    IEntitySounds::Install(&s_Sounds);
    IEntityWorld::Install(&s_World);
    IEntityRegistry::Install(&s_Registry);
}

void SPlacementWorld::Uninstall() {
    // Another registry may have been installed since, and it must stay; only this file's own is
    // taken out. IsInstalled is asked before Get is used. The other four interfaces are reset
    // unconditionally.
    if (IEntityRegistry::IsInstalled() && &IEntityRegistry::Get() == &s_Registry) IEntityRegistry::Install(nullptr);
    IEntityWorld::Install(nullptr);
    IEntitySounds::Install(nullptr);
    IEntityModel::Install(nullptr);
    IEntityMotion::Install(nullptr);
    CurrentPlacementWorld() = nullptr;
}

}  // namespace entity_test
