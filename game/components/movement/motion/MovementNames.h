// The track, flag and action names the movement component reads from its
// animation, each made once.
#pragma once

#include "base/global/RntString.h"

namespace movement_names {

// Tracks and their flags.
inline const base::global::CRntString kAnimControl("Anim Control");
// An inline constant at namespace scope is one object shared by the source files that include this
// header, where a plain const would give each its own copy.
inline const base::global::CRntString kAllowGravity("Allow Gravity");
inline const base::global::CRntString kIsFlying("Is Flying");
inline const base::global::CRntString kIgnoreCollision("Ignore Collision");
// The floor, wall and ceiling names are strings of their own, so a lookup under one of them does
// not find kIgnoreCollision.
inline const base::global::CRntString kIgnoreFloorCollision("Ignore Floor Collision");
inline const base::global::CRntString kIgnoreWallCollision("Ignore Wall Collision");
inline const base::global::CRntString kIgnoreSameDirectionWallCollision("Ignore Same Direction Wall Collision");
inline const base::global::CRntString kIgnoreCeilingCollision("Ignore Ceiling Collision");
inline const base::global::CRntString kIgnorePlatforms("Ignore Platforms");
inline const base::global::CRntString kIgnoreMovement("Ignore Movement");
// PlaceAt looks this up at frame 0 of the action it is given and skips the rail constraint when it
// is set.
inline const base::global::CRntString kIgnoreRail("Ignore Rail");
inline const base::global::CRntString kIgnoreRotation("Ignore Rotation");
inline const base::global::CRntString kGhostTime("Ghost Time");
inline const base::global::CRntString kFlyingSpeed("Flying Speed");
inline const base::global::CRntString kContinuousCollision("Continuous Collision");
inline const base::global::CRntString kAlsoWithEntities("Also With Entities");
inline const base::global::CRntString kStompAnimation("Mark As Stomp Animation");
inline const base::global::CRntString kAirCombo("Air Combo");
inline const base::global::CRntString kGravityFactor("Gravity Factor");
// Begins with the same words as kContinuousCollision, so the two can be told apart just by
// comparing the full text.
inline const base::global::CRntString kContinuousCollisionInFall("Continuous Collision In Fall");
inline const base::global::CRntString kTweakFallEndAction("Tweak Fall End Action");
inline const base::global::CRntString kAction("Action");
inline const base::global::CRntString kHitUp("Hit Up");

}  // namespace movement_names
