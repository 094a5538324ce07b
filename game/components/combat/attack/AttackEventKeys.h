// The key names of the attack events' blocks, and the typed reads with
// defaults that every attack step uses: a key that is absent or of another
// type gives the default, without a report.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/core/types/Props.h"

namespace attack_keys {

using base::global::CRntString;

// The three volume tracks, in pass order.
inline const CRntString kSphereTrack("Damage Bone Sphere");
inline const CRntString kBoxTrack("Damage Bone Box");
inline const CRntString kBoneToBoneTrack("Damage Bone to Bone");
// Names a track like the three above it, but one that carries no volume: while it covers the frame
// of the running action, a new attack is refused.
inline const CRntString kIgnoreAddAttack("Ignore Add Attack");

// Damage parameters.
inline const CRntString kDamage("Damage");
inline const CRntString kUnbreakable("Unbreakable");
inline const CRntString kGuardbreaker("Guardbreaker");
inline const CRntString kDodgeableOnAir("Dodgeable On Air");
inline const CRntString kDodgeableOnFloor("Dodgeable On Floor");
inline const CRntString kStrength("Strength");
inline const CRntString kGuardbreakerBlockedStrength("Guardbreaker Blocked Strength");
inline const CRntString kMagicOnBlocked("Magic On Blocked");
inline const CRntString kIgnoreRotateToInstigator("Ignore Rotate To Instigator");
inline const CRntString kDamageType("DamageType");
inline const CRntString kDrawDebug("Draw Debug");

// Shared by the volumes.
inline const CRntString kImpactAll("Impact All");
// Read by the sphere and box tests; the bone-to-bone test has its own pair of node names below.
inline const CRntString kNodeName("Node Name");
inline const CRntString kOffsetX("Offset X");
inline const CRntString kOffsetY("Offset Y");
inline const CRntString kOffsetZ("Offset Z");
// The sphere test reads it with default -1 and stops unless it is above 0. The bone-to-bone test
// reads it with default 0 and runs whatever the value.
inline const CRntString kRadius("Radius");
inline const CRntString kOnSuccess("On Success");
inline const CRntString kWaitForGhostTime("Wait For Ghost Time");

// Sphere.
inline const CRntString kIgnoreZ("Ignore Z");
inline const CRntString kForceEntityZ("Force Entity Z");
// Counts only while "Impact All" is false, which wins when both are set.
inline const CRntString kImpactOnlySameFaction("Impact Only Same Faction");
inline const CRntString kAnimImpact("Anim Impact");
inline const CRntString kAnimBlock("Anim Block");
inline const CRntString kHitUp("HitUp");
inline const CRntString kOnDamageLuaCallback("On Damage LUA Callback");

// Box.
inline const CRntString kBoxSizeX("Box Size X");
// Used as a half width, while "Box Size X" is the full length: 50 and 20 give a box 50 long and 40
// across.
inline const CRntString kBoxSizeY("Box Size Y");
inline const CRntString kFixedDirection("Fixed Direction");
// The three direction keys matter only when "Fixed Direction" is true; otherwise the node's x axis
// gives the direction.
inline const CRntString kDirectionX("Direction X");
inline const CRntString kDirectionY("Direction Y");
inline const CRntString kDirectionZ("Direction Z");
inline const CRntString kBlockThrowing("Block Throwing");
inline const CRntString kGroundbreaker("Groundbreaker");

// Bone to bone.
inline const CRntString kNodeName1("(1) Node Name");
inline const CRntString kOffsetX1("(1) Offset X");
inline const CRntString kOffsetY1("(1) Offset Y");
inline const CRntString kOffsetZ1("(1) Offset Z");
inline const CRntString kNodeName2("(2) Node Name");
inline const CRntString kOffsetX2("(2) Offset X");
inline const CRntString kOffsetY2("(2) Offset Y");
inline const CRntString kOffsetZ2("(2) Offset Z");
// The two extra distances move their ends outwards along the segment; a negative value shortens
// it.
inline const CRntString kExtraDistance1("(1) Extra Distance");
inline const CRntString kExtraDistance2("(2) Extra Distance");

// Warning, end check, projectile.
inline const CRntString kDistance("Distance");
inline const CRntString kWideAttack("Wide Attack");
inline const CRntString kUnbreakableOrGuardbreaker("Unbreakable or Guardbreaker Attack");
inline const CRntString kResetCounterAttack("Reset Counter Attack");
inline const CRntString kNextAnim("Next Anim");
inline const CRntString kNextAnim2("Next Anim (2)");
inline const CRntString kBone("Bone");
inline const CRntString kSpeed("Speed");

// The type is checked before the getter runs, so a key of another type is never converted and the
// default stands.
inline bool ReadBool(CProps& props, const CRntString& sKey, bool bDefault) {
    bool b = bDefault;
    if (props.GetType(sKey) == 'b') props.GetBool(sKey, b, false);
    return b;
}
inline int32_t ReadInt(CProps& props, const CRntString& sKey, int32_t iDefault) {
    int32_t i = iDefault;
    if (props.GetType(sKey) == 'i') props.GetInt(sKey, i, false);
    return i;
}
// An integer is not accepted for a float: "Damage" stored as the integer 5 reads as the default
// -1, and the volume tests then stop before testing anything.
inline float ReadFloat(CProps& props, const CRntString& sKey, float fDefault) {
    float f = fDefault;
    if (props.GetType(sKey) == 'f') props.GetFloat(sKey, f, false);
    return f;
}
// Takes no default, unlike the other reads, and a number under the key is not turned into text.
inline CRntString ReadText(CProps& props, const CRntString& sKey) {
    CRntString s("");
    if (props.GetType(sKey) == 's') props.GetString(sKey, s, false);
    return s;
}
// Each axis falls back to 0 on its own, so a block may name just the axis it needs. The box test
// reads its fixed direction through here too.
inline base::math::CVector3D ReadOffset(CProps& props, const CRntString& sX, const CRntString& sY,
                                        const CRntString& sZ) {
    return base::math::CVector3D(ReadFloat(props, sX, 0.0f), ReadFloat(props, sY, 0.0f), ReadFloat(props, sZ, 0.0f));
}

}  // namespace attack_keys
