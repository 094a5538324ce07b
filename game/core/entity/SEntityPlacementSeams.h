// SEntityPlacementSeams: how an entity's placement, path tests and positional
// sounds reach the components and subsystems built above it (movement,
// interpolation, model updater, animation, scenario collision, AI navigation,
// target, input, magic, positional sound, the scenario, the team manager, the
// engine's projection, the game manager's time freeze). Each subsystem fills
// its entries when it starts and clears them when it stops. An empty entry is
// skipped; a query then gives the answer noted beside it, that of a game
// without the subsystem (no floor, no overlap, no target, not on screen).
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;
class CScenario;
class CScenarioPoly;

namespace engine::items {
class IPlaceableItem;
}

// What CEntity::CreatePositionalSound hands to the child's positional-sound component.
struct SPositionalSoundSetup {
    base::global::CRntString m_asSounds[4];  // the first is the sound to play
    float m_fMinDistance = 0.0f;
    float m_fMaxDistance = 0.0f;
    float m_fRepeatInterval = -1.0f;  // negative: no repeat
    float m_fVolume = 1.0f;
    float m_fPitch = 1.0f;
    bool m_bPlaying = true;
    bool m_bFlag = false;
    base::global::CStrId m_idNode;  // node of the owner to follow; empty: none
    float m_fFadeInTime = 0.0f;
    float m_fFadeOutTime = 0.0f;
    CEntity* m_pOwner = nullptr;  // the component keeps a counted weak reference
};

struct SEntityPlacementSeams {
    // --- Movement (the entity's movement component) ---

    // Casts from the point down over the distance onto a floor; true with the
    // hit point raised by the model's vertical offset. Empty: false.
    bool (*FindFloorBelow)(CComponent* pMovement, const base::math::CVector3D& vPoint, float fDistance,
                           base::math::CVector3D& vOut) = nullptr;
    // Position p, velocity (0, 0, 0), speed 0.
    void (*PlaceMovement)(CComponent* pMovement, const base::math::CVector3D& vPosition) = nullptr;
    // Direction angles and facing vector.
    void (*SetMovementDirection)(CComponent* pMovement, const base::math::CVector3D& vAngles,
                                 const base::math::CVector3D& vFacing) = nullptr;
    // The velocity. Empty: (0, 0, 0).
    base::math::CVector3D (*GetMovementVelocity)(CComponent* pMovement) = nullptr;
    // Clears velocity and motion flags.
    void (*StopMovement)(CComponent* pMovement, bool bFlag) = nullptr;
    // Clears velocity, impulses, fall and hang state; back to the default loop action.
    void (*ResetMotion)(CComponent* pMovement) = nullptr;
    // Whether an impulse carries the entity upward. Empty: false.
    bool (*IsMovementRising)(CComponent* pMovement) = nullptr;

    // --- Interpolation (and player interpolation) ---

    // The Enabled byte. Empty: false.
    bool (*IsInterpolationEnabled)(CComponent* pInterpolation) = nullptr;
    // The interpolated position; false leaves the output as it is. Empty: false.
    bool (*GetInterpolatedPosition)(CComponent* pInterpolation, base::math::CVector3D& vOut) = nullptr;
    // Sets the interpolated position.
    void (*SetInterpolatedPosition)(CComponent* pInterpolation, const base::math::CVector3D& vPosition) = nullptr;
    // Sets the rotation.
    void (*SetInterpolationRotation)(CComponent* pInterpolation, const base::math::CVector3D& vAngles) = nullptr;

    // --- Model updater ---

    // Its engine model item. Empty: null.
    engine::items::IPlaceableItem* (*GetModelItem)(CComponent* pModelUpdater) = nullptr;
    // The height of the model at the entity's position above its feet. Empty: 0.
    float (*GetVerticalModelOffset)(CComponent* pModelUpdater) = nullptr;
    // World position of a named model node; false without model or node. Empty: false.
    bool (*GetNodePosition)(CComponent* pModelUpdater, const base::global::CRntString& sNode,
                            base::math::CVector3D& vOut) = nullptr;

    // --- Animation ---

    // The current action (when there is one) re-applies its animation at the current action time.
    void (*ReapplyActionTime)(CComponent* pAnimation) = nullptr;
    // Requests an action by name.
    void (*RequestAction)(CComponent* pAnimation, const char* szAction) = nullptr;

    // --- Scenario collision ---

    // Moves the collision transform to the position, keeping its rotation.
    void (*SetScenarioCollisionPosition)(CComponent* pCollision, const base::math::CVector3D& vPosition) = nullptr;
    // Turns the collision transform to the angles, keeping its position.
    void (*SetScenarioCollisionDirection)(CComponent* pCollision, const base::math::CVector3D& vAngles) = nullptr;

    // --- AI ---

    // Sets the AI navigation's facing vector.
    void (*SetNavigationFacing)(CComponent* pNavigation, const base::math::CVector3D& vFacing) = nullptr;
    // The entity the target component's reference points to. Empty: null.
    CEntity* (*GetTargetEntity)(CComponent* pTarget) = nullptr;

    // --- Input ---

    // Clears held and tapped actions, buffers and analog values.
    void (*ResetInputState)(CComponent* pInput) = nullptr;
    // Sets the pause time (input is ignored while it runs).
    void (*SetInputPauseTime)(CComponent* pInput, float fSeconds) = nullptr;
    // The movement the input drives, while its reference lives. Empty: null.
    CComponent* (*GetInputMovement)(CComponent* pInput) = nullptr;

    // --- Magic ---

    // Tells the magic component that its owner was placed.
    void (*OnOwnerMoved)(CComponent* pMagic) = nullptr;

    // --- Entity collision ---

    // Whether the entity's collision box placed at the point overlaps another enabled entity's. Empty: false.
    bool (*IsCollidingWithAnyEntity)(CEntity* pEntity, float fX, float fY, float fZ) = nullptr;

    // --- Positional sound component ---

    // Takes the values of a new positional sound.
    void (*SetupPositionalSound)(CComponent* pSound, const SPositionalSoundSetup& setup) = nullptr;
    // Fades the sound out over the time, mutes it and clears its playing byte.
    void (*StopPositionalSound)(CComponent* pSound, float fFade) = nullptr;
    // The name of the sound it plays. Empty: null (no sound).
    const base::global::CRntString* (*GetPositionalSoundName)(CComponent* pSound) = nullptr;
    // Its fade-out time in seconds. Empty: 0.
    float (*GetPositionalSoundFadeOut)(CComponent* pSound) = nullptr;

    // --- Game manager ---

    // Ends the player's time-freeze power.
    void (*EndFreezeClock)(bool bFlag) = nullptr;

    // --- Scenario (installed by the world) ---

    // Segment test on the polygons meeting the mask; the first hit, or the nearest. Empty: null.
    CScenarioPoly* (*SegmentTest)(CScenario* pScenario, const base::math::CVector3D& vStart, int32_t iMask,
                                  const base::math::CVector3D& vEnd, base::math::CVector3D* pHit,
                                  base::math::CVector3D* pSecond, bool bNearest) = nullptr;
    // Nearest hit on polygons meeting the mask with a normal Y above the threshold. Empty: null.
    CScenarioPoly* (*SegmentTestFloor)(CScenario* pScenario, const base::math::CVector3D& vStart, int32_t iMask,
                                       const base::math::CVector3D& vEnd, float fThreshold,
                                       base::math::CVector3D* pHit, base::math::CVector3D* pSecond) = nullptr;
    // As SegmentTestFloor on every enabled polygon, whatever its kind. Empty: null.
    CScenarioPoly* (*SegmentTestFloorAny)(CScenario* pScenario, const base::math::CVector3D& vStart,
                                          const base::math::CVector3D& vEnd, float fThreshold,
                                          base::math::CVector3D* pHit, base::math::CVector3D* pSecond) = nullptr;
    // Registers the entity with the scenario (which calls CEntity::SetScenario).
    void (*AddEntityToScenario)(CScenario* pScenario, CEntity* pEntity) = nullptr;
    // The scenario's entity list, in registration order. Empty: null.
    const base::global::CRntList<CEntity*>* (*GetScenarioEntities)(CScenario* pScenario) = nullptr;
    // Appends the entity to the scenario's trigger-launcher list.
    void (*AddTriggerLauncher)(CScenario* pScenario, CEntity* pEntity) = nullptr;
    // Removes the entity from the scenario's trigger-launcher list.
    void (*RemoveTriggerLauncher)(CScenario* pScenario, CEntity* pEntity) = nullptr;

    // --- Team manager and life ---

    // The team members, in list order. Empty: null (no members).
    const base::global::CRntList<base::global::CWeakPtr<CEntity>>* (*GetTeamMembers)() = nullptr;
    // Recomputes which enemies may attack the player.
    void (*DistributeAttackers)() = nullptr;
    // Whether the entity has a life component whose life state is not dead. Empty: false.
    bool (*IsAlive)(const CEntity* pEntity) = nullptr;

    // --- Engine ---

    // Projects a world point to integer screen coordinates (scene slot 0); false when
    // there is no camera to project with. Empty: false.
    bool (*WorldToScreen)(const base::math::CVector3D& vPoint, int32_t& iX, int32_t& iY) = nullptr;
};

// The placement's seams; every entry starts empty.
extern SEntityPlacementSeams g_EntityPlacementSeams;
