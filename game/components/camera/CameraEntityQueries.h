// What the camera component and its controllers ask of an entity's other
// components: the current frame's track keys of its animation, its movement
// facing, its floor, the model updater's offset and nodes, whether a smart
// object forbids the camera tracks. A missing component answers as noted.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CAnimationComponent;
class CEntity;
class CProps;

namespace camera {

// The entity's "ANIMATION" component, or null.
CAnimationComponent* GetAnimation(CEntity* pEntity);
// The key of the track at the current frame of the entity's current action, or null.
CProps* GetTrackKey(CEntity* pEntity, const char* szTrack);
// The current frame of the entity's current action; -1 without animation.
int32_t GetCurrentFrame(CEntity* pEntity);
// The facing vector of the entity's movement component; false without one.
bool GetMovementFacing(CEntity* pEntity, base::math::CVector3D& vFacing);
// True when the entity has a movement component.
bool HasMovement(CEntity* pEntity);
// The floor point below the point within the distance; false without a floor or movement.
bool FindFloorBelow(CEntity* pEntity, const base::math::CVector3D& vPoint, float fDistance,
                    base::math::CVector3D& vOut);
// The vertical offset of the entity's model updater; 0 without one.
float GetModelVerticalOffset(CEntity* pEntity);
// The world position of a node of the entity's model; false without model or node.
bool GetNodePosition(CEntity* pEntity, const base::global::CRntString& sNode, base::math::CVector3D& vOut);
// True when the entity uses a smart object that forbids the camera tracks.
bool AreCameraTracksForbidden(CEntity* pEntity);
// True when the player stands in a combat zone whose combat camera is off.
bool IsInZoneWithoutCombatCamera(CEntity* pPlayer);
// The float of the props, or the fallback when missing or of another type.
float GetFloat(CProps& props, const char* szName, float fDefault);
// The text of the props; false when missing or of another type.
bool GetText(CProps& props, const char* szName, base::global::CRntString& sOut);
// The bool of the props, or false.
bool GetBool(CProps& props, const char* szName);

}  // namespace camera
