// Helpers the player characters' attack components share for their secondary
// weapons: the air-throw test, model nodes of the owner, the props' and the
// thrown weapons' entities, and reading an event block with defaults.
#pragma once

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/life/LifeComponent.h"

class CAnimationComponent;
class CComponent;
class CEntity;
class CMagicComponent;
class CMovementComponent;
class CPlayerMovement;
class CProps;

namespace secondary_weapons {

// Height above the floor point beyond which a throw in the air counts as an air throw.
constexpr float kAirThrowHeight = 200.0f;
// Depth of the floor probe below the owner.
constexpr float kFloorProbeDepth = 1000.0f;

// In the air and either rising or more than kAirThrowHeight above the floor below (false without movement).
bool IsAirThrow(const CEntity& owner, CMovementComponent* pMovement);
// The hold's start: the init action ("air" + it in the air) unless the busy action runs; true when
// it started. Nothing without animation.
bool StartHoldAction(CAnimationComponent* pAnim, bool bAir, const char* szBusy, const char* szInit, bool bForced);
// The end action ("air" + it in the air, which spends the double jump) while the busy action runs.
void PlayEndAction(const CEntity& owner, CAnimationComponent* pAnim, CMovementComponent* pMovement,
                   CPlayerMovement* pPlayerMovement, const char* szBusy, const char* szEnd, bool bForced);
// Whether the show track has a key at the current frame (false without the owner's class).
bool IsShowTrackOn(const CEntity& owner, CAnimationComponent& anim, const char* szTrack);
// The world position of the owner's model node; false (vOut untouched) without model or node.
bool NodePosition(const CEntity& owner, const base::global::CRntString& sNode, base::math::CVector3D& vOut);
// The entity's "MOVEMENT" component, or null.
CComponent* MovementOf(const CEntity& entity);
// An entity of the registered class under the name (taken from its pool when it has one), not
// placed yet; null without the class.
CEntity* CreateWeaponEntity(const char* szClass, const char* szName);
// The facing of the owner's movement; (0, 0, 0) without one.
base::math::CVector3D FacingOf(CMovementComponent* pMovement);
// The prop held weakly, or made from its class at the owner's position when missing or dead.
CEntity* EnsureProp(base::global::CWeakPtr<CEntity>& prop, const char* szClass, const char* szName,
                    const CEntity& owner);
// Every component of the entity enabled, or disabled.
void SetComponentsEnabled(CEntity& entity, bool bEnabled);
// Every component of the entity shown, or hidden.
void SetComponentsVisible(CEntity& entity, bool bVisible);
// The owner's model's mesh group shown or hidden (nothing without a model).
void SetOwnerMeshGroupVisible(const CEntity& owner, const base::global::CStrId& group, bool bVisible);
// Restarts the named effect of the entity's effect component (nothing without either).
void StartEffect(const CEntity& entity, const char* szEffect);
// The "Node" text of the running action's track key at the current frame; false without one.
bool ShowTrackNode(const CAnimationComponent& anim, const base::global::CRntString& sTrack,
                   base::global::CRntString& sNode);

// The magic of a hit from the event block ("Energy", "Dark Power Factor", "Light Power Factor"):
// when the magic can pay the energy the record carries it, the active power and that power's
// factor (the dark one times fDarkScale). Nothing without the magic.
void FillMagicCost(CMagicComponent* pMagic, CProps* pEvent, CLifeComponent::SDamageInfo& info, float fDarkScale);

// Typed values of an event block; the default when absent or of another type.
float PropFloat(CProps& props, const char* szName, float fDefault);
int32_t PropInt(CProps& props, const char* szName, int32_t iDefault);
bool PropBool(CProps& props, const char* szName, bool bDefault);
base::global::CRntString PropString(CProps& props, const char* szName, const char* szDefault);

}  // namespace secondary_weapons
