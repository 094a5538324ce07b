// CPuzzleBoxComponent: under "PUZZLEBOX", turns a box entity into a puzzle box:
// a fire box burns whoever stands on it, a magnetic box pulls other puzzle
// boxes sideways towards its centre line, an air box throws the player up in
// an updraft, and a metal box is only pulled. Each acts on what its trigger (an
// area standing on the box's top) reports, never through scenario geometry
// between the box's top and the entity.
//
// Siblings are weak references. Main thread only; the steps allocate nothing
// but the fire step's damage record.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "game/components/camera/input/EInputAction.h"
#include "game/core/entity/Component.h"

class CModelUpdaterComponent;
class CScenarioCollisionComponent;
class CSmartObjectComponent;
class CTriggerComponent;

class CPuzzleBoxComponent : public CComponent {
    DECLARE_TYPE(CPuzzleBoxComponent, CComponent)

public:
    // The box kinds; their names in data are "Fire", "Magnetic", "Air", "Metal".
    enum EBoxKind : int32_t {
        E_BOX_FIRE = 0,
        E_BOX_MAGNETIC = 1,
        E_BOX_AIR = 2,
        E_BOX_METAL = 3,
        E_BOX_UNKNOWN = 2147483647,
    };
    // The actions the updraft's input block ignores.
    static constexpr int32_t kIgnoredActionCount = 10;
    // The updraft's input block outlasts the updraft by this much (seconds).
    static constexpr float kAirInputBlockTime = 0.25f;
    // How far an entity entering the updraft on foot is raised.
    static constexpr float kAirStartLift = 50.0f;
    // Normals whose |y| is below this are walls for the magnet's wall checks.
    static constexpr float kWallTolerance = 0.4f;
    // Below this a movement's direction counts as zero sideways.
    static constexpr float kMinDirection = 1.1920929e-07f;

    CPuzzleBoxComponent();
    ~CPuzzleBoxComponent() override;

    // The entity's "PUZZLEBOX" component, or null (null included).
    static CPuzzleBoxComponent* Of(const CEntity* pEntity);

    // Refreshes the five sibling references; true when the trigger and the scenario
    // collision are both there.
    bool BindSiblings() override;
    // "s" the kind name, then "f" the area height, each while data remains; the area
    // is resized after the height.
    void SetParams(base::file::CRntFile& params) override;
    // The trigger's flags by kind, the ignored input actions and the tint.
    void PreBeginPlay() override;
    // The base bookkeeping, then the step of the box's kind.
    void Update(float fElapsed) override;
    // The query "IsThereCollisionToEntity" ("s" in, "b" out); the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;

    // True when the scenario separates the entity from the box's top.
    bool IsThereCollisionToEntity(const CEntity& entity) const;
    // Burns every entity inside that is not blocked.
    void FireStep(float fElapsed);
    // Pulls every puzzle box inside towards the centre line.
    void MagneticStep(float fElapsed);
    // Lifts the player inside while it rises, starting with a jump.
    void AirStep(float fElapsed);

    int32_t GetKind() const { return m_iKind; }
    float GetAreaHeight() const { return m_fAreaHeight; }
    const EInputAction* GetIgnoredActions() const { return m_aeIgnoredActions; }
    int32_t GetIgnoredActionCount() const { return m_iIgnoredActionCount; }
    // The live siblings, or null.
    CTriggerComponent* GetTrigger() const;
    CSmartObjectComponent* GetSmartObject() const;
    CScenarioCollisionComponent* GetScenarioCollision() const;
    CModelUpdaterComponent* GetModelUpdater() const;

    // Registered members, in their order of registration.
    float m_fFireDamagePerSecond = 5.0f;
    float m_fMagneticAttractionMaxImpuse = 400.0f;
    float m_fMagneticFriction = 5.0f;
    bool m_bAirLockInput = false;
    float m_fAirUpFriction = 30.0f;
    float m_fAirUpImpulse = 44000.0f;
    float m_fAirSideImpuse = 500.0f;

private:
    // The upper face of the box entity's box.
    float GetTop() const;
    // The entity of a name the trigger lists: null for the box itself or one no longer in the game.
    CEntity* FindOther(const base::global::CRntString& sName) const;
    // The area follows the box's size and the area height.
    void ResizeArea();
    // One pulled box's impulse for this step.
    void Pull(CEntity& entity, float fElapsed);
    // One entity in the updraft.
    void Lift(CEntity& entity, float fElapsed);

    int32_t m_iKind = E_BOX_UNKNOWN;
    float m_fAreaHeight = 0.0f;
    EInputAction m_aeIgnoredActions[kIgnoredActionCount] = {};
    int32_t m_iIgnoredActionCount = 0;
    base::global::CWeakPtr<CTypedObject> m_wpScript;
    base::global::CWeakPtr<CTypedObject> m_wpTrigger;
    base::global::CWeakPtr<CTypedObject> m_wpSmartObject;
    base::global::CWeakPtr<CTypedObject> m_wpScenarioCollision;
    base::global::CWeakPtr<CTypedObject> m_wpModelUpdater;
};
