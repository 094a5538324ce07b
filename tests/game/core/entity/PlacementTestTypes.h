// Doubles for the placement tests: components of the classes placement looks
// for (derived from the real class, or registered under the class name where
// none exists yet), each holding the state the interface doubles read and
// write, a model item that records where it is put, and the interface doubles.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/math/Vector3D.h"
#include "engine/items/IPlaceableItem.h"
#include "game/components/ai/target/TargetComponent.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/IEntitySounds.h"
#include "tests/game/core/entity/EntityTestTypes.h"

namespace entity_test {

// A movement with the fields placement writes.
class CTestMover : public CMovementComponent {
    DECLARE_TYPE(CTestMover, CMovementComponent)

public:
    base::math::CVector3D m_vPosition;
    base::math::CVector3D m_vVelocity{1.0f, 2.0f, 3.0f};
    base::math::CVector3D m_vDirection;
    base::math::CVector3D m_vFacing;
    bool m_bRising = false;
    int m_iStops = 0;
    int m_iResets = 0;
};

class CTestInterpolation : public CInterpolationComponent {
    DECLARE_TYPE(CTestInterpolation, CInterpolationComponent)

public:
    bool m_bOn = false;
    base::math::CVector3D m_vPosition;
    base::math::CVector3D m_vRotation;
};

// A model item that records its placement.
class CRecordingItem : public engine::items::IPlaceableItem {
public:
    CRecordingItem() : IPlaceableItem(1) {}
    void* GetSubItem() override { return nullptr; }
    engine::scene::sceneItems::ISceneItem* GetSceneItem() override { return nullptr; }
    engine::scene::sceneItems::ISceneItem* GetSceneNode() override { return nullptr; }
    void SetPosition(const base::math::CVector3D& v) override { m_vPosition = v; }
    void SetRotation(const base::math::CVector3D& v) override { m_vRotation = v; }
    base::math::CVector3D m_vPosition;
    base::math::CVector3D m_vRotation;
};

class CTestModelUpdater : public CModelUpdaterComponent {
    DECLARE_TYPE(CTestModelUpdater, CModelUpdaterComponent)

public:
    float m_fOffset = 0.0f;
    CRecordingItem* m_pItem = nullptr;  // not owned
    std::map<std::string, base::math::CVector3D> m_Nodes;
};

// The game's target component with its reference open to the test.
class CTestTarget : public CTargetComponent {
    DECLARE_TYPE(CTestTarget, CTargetComponent)

public:
    using CTargetComponent::m_Target;
};

class CTestInput : public CInputComponent {
    DECLARE_TYPE(CTestInput, CInputComponent)

public:
    CComponent* m_pMovement = nullptr;
    float m_fPause = -1.0f;
    int m_iResets = 0;
};

class CTestMagic : public CMagicComponent {
    DECLARE_TYPE(CTestMagic, CMagicComponent)

public:
    int m_iMoves = 0;
};

class CTestScenarioCollision : public CProbeComponent {
    DECLARE_TYPE(CTestScenarioCollision, CProbeComponent)

public:
    base::math::CVector3D m_vPosition;
    base::math::CVector3D m_vDirection;
};

class CTestPositionalSound : public CProbeComponent {
    DECLARE_TYPE(CTestPositionalSound, CProbeComponent)

public:
    SPositionalSoundSetup m_Setup;
    float m_fStoppedWith = -1.0f;
};

// What the entity's interfaces answer beyond the components: a floor plane, the
// overlap test, aliveness, the team; every call is recorded in m_Calls.
struct SPlacementWorld {
    float m_fFloorY = 0.0f;  // the only floor (for the scenario's floor tests)
    // The only wall: the plane x = m_fWallX between these heights (for the segment test).
    float m_fWallX = 5.0f;
    float m_fWallYMin = 1.0e9f;
    float m_fWallYMax = 1.0e9f;
    std::vector<float> m_BlockedX;       // IsCollidingWithAnyEntity is true at these X
    std::vector<const CEntity*> m_Dead;  // IsAlive false for these
    base::global::CRntList<base::global::CWeakPtr<CEntity>> m_Team;
    const base::global::CRntList<CEntity*>* m_pScenarioEntities = nullptr;
    std::vector<std::string> m_Calls;

    // Installs the doubles of the entity's interfaces, answering from this record.
    void Install();
    // Puts the null implementations back.
    static void Uninstall();
};

// The record the installed doubles answer from.
SPlacementWorld*& CurrentPlacementWorld();

}  // namespace entity_test
