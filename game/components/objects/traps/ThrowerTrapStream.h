// CThrowerTrapStream: the thrower trap's weapon of kind 1, a jet, ray or
// curtain that grows out of the trap along a box in its own frame. While
// active it hurts the player standing in it at a fixed interval (or, hacked,
// on a first contact and then periodically), feeds the player's breath, stops
// short where the scenario blocks it and shows another effect then, places
// model nodes of the trap at its origin, end and contact point, and sets the
// trap's looping sound by the listener's distance to it. It only ever hurts
// the player.
//
// The ray and volume code is in this file, the hits in ThrowerTrapStreamHits.cpp.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "game/components/objects/traps/ThrowerTrapWeapon.h"

class CEntity;

class CThrowerTrapStream : public CThrowerTrapWeapon {
    DECLARE_TYPE(CThrowerTrapStream, CThrowerTrapWeapon)

public:
    // A value at or below it counts as zero (speeds, times).
    static constexpr float kEpsilon = 1.1920929e-7f;
    // The ray tests start this far out of the trap's box centre.
    static constexpr float kRayStartOffset = 10.0f;
    // The swept test grows the box by this much.
    static constexpr float kSweptMargin = 1.0f;
    // The swept test looks back at most this long, and 1/30 s for a step that is not positive.
    static constexpr float kMaxSweptStep = 0.1f;
    static constexpr float kDefaultStep = 1.0f / 30.0f;
    // Game time between two breath warning sounds.
    static constexpr float kOxygenSoundInterval = 1.0f;
    static constexpr const char* kOxygenSound = "actors/varen/oxigen_under_vrn.wav";

    CThrowerTrapStream();
    // The weapon as a stream, or null (null included).
    static CThrowerTrapStream* From(CThrowerTrapWeapon* pWeapon) {
        return CTypedObject::IsA(pWeapon, GetStaticType()) ? static_cast<CThrowerTrapStream*>(pWeapon) : nullptr;
    }

    // ---- Weapon operations

    // The damage parameters, then "ffffffff" duration, hit interval, magic-on-blocked factor,
    // dimensions, initial extension, extension speed; then, each while data remains: "f" oxygen
    // rate, "ffffff" offset and rotation, "b" ignore reaction, "b" damage per second, "s" the
    // record's name text, "b" line-of-sight test, "bff" distance volume, near, far.
    void SetParams(base::file::CRntFile& params) override;
    // Hacked: "fffff" first-hit damage, initial delay, periodic damage, period, cycle length; then,
    // while data remains, "s" a damage type name.
    void SetHackedParams(base::file::CRntFile& params) override;
    void PreBeginPlay() override;
    // Role "Origin", "End" or "Collision" (any letter case) stores the node; others are ignored.
    void SetModelNodeAtTrapLocation(const base::global::CRntString& sNode,
                                    const base::global::CRntString& sRole) override;
    // From the initial extension for the duration; nodes placed, volume set.
    void Activate() override;
    // Growth, hits, time-out, collision node and blocking.
    void Update(float fStep) override;
    // Remaining time 0, first hit pending, inactive, the trap's deactivation effects.
    void Deactivate() override;
    // On a change: stored, the trap's countdown restarted; switching on repeats the activation
    // effects of a stream near its end, or activates an inactive one.
    void SetAlwaysActivated(bool bAlways) override;
    // The record's ignore-reaction and ignore-rotation-to-instigator flags.
    void SetIgnoreReaction(bool bIgnore) override;

    // ---- Geometry and tests

    // The box, world matrix and inverse from the extension, offset and rotation.
    void RebuildGeometry();
    // The stream's origin and unit direction in the world.
    base::math::CVector3D GetOrigin() const { return m_mWorld.GetTranslation(); }
    base::math::CVector3D GetDirection() const;
    // The full length (the z of the dimensions).
    float GetLength() const { return m_vLocalDimensions.z; }
    // The world point at distance fAlong along the stream's axis.
    base::math::CVector3D PointAlong(float fAlong) const;
    // The player touches the box (or crossed it since the last step, with the swept test).
    bool IsInside(const CEntity& player) const;
    // The scenario blocks the way from the trap to the player.
    bool IsLineOfSightBlocked(const CEntity& player) const;
    // The scenario's hit between the trap and the stream's far end at full length.
    bool FindBlockedEnd(base::math::CVector3D& vHit) const;
    // The volume for a listener at the distance from the stream.
    float VolumeAt(float fDistance) const;
    // Distance from the point to the stream's axis at its present length.
    float DistanceTo(const base::math::CVector3D& vPoint) const;
    // The trap's AddTime while active.
    void AddTime(float fSeconds) { m_fRemainingTime += fSeconds; }

    // ---- Fields, in order

    base::math::CVector3D m_vLocalDimensions;
    float m_fInitialExtension = 0.0f;
    float m_fExtensionSpeed = 0.0f;
    bool m_bAlwaysActivated = false;
    float m_fDuration = 0.0f;
    float m_fHitInterval = 0.0f;
    float m_fMagicOnBlockedFactor = -1.0f;
    bool m_bDamagePerSecond = false;
    base::global::CStrId m_idOriginNode;
    base::global::CStrId m_idEndNode;
    base::global::CStrId m_idCollisionNode;
    base::global::CRntString m_sCollidingEffectName;
    float m_fOxygenRate = 0.0f;
    base::math::CVector3D m_vLocalOffset;
    base::math::CVector3D m_vLocalRotation;
    bool m_bLineOfSightTest = false;
    bool m_bSweptTest = false;
    bool m_bDistanceVolume = false;
    float m_fNearDistance = 300.0f;
    float m_fFarDistance = 1000.0f;
    float m_fRemainingTime = -1.0f;
    float m_fHitCooldown = 0.0f;
    float m_fExtension = 0.0f;
    base::math::CVector3D m_vLocalBoxMin;
    base::math::CVector3D m_vLocalBoxMax;
    base::math::CMatrix4x4 m_mWorld;
    base::math::CMatrix4x4 m_mInverseWorld;
    bool m_bHacked = false;
    bool m_bFirstHitPending = true;
    float m_fHackedDelayTimer = 0.5f;
    float m_fHackedInitialDelay = 0.5f;
    float m_fHackedTickTimer = 0.25f;
    float m_fHackedPeriod = 0.25f;
    float m_fHackedFirstHitDamage = 10.0f;
    float m_fHackedPeriodicDamage = 1.0f;
    float m_fHackedCycleTimer = 1.0f;
    float m_fHackedCycleLength = 1.0f;
    int32_t m_iHackedDamageType = 0;
    float m_fLastOxygenSoundTime = 0.0f;

private:
    // The trap's entity.
    CEntity& TrapEntity() const;
    // The nodes of the trap's model at the origin and the end (Activate).
    void PlaceEndNodes();
    // The collision node at the far end, or at the blocked end.
    void CollisionNodeStep();
    // A blocked stream stops short and shows the colliding effect.
    void BlockingStep();
    // The looping activation sound's volume by the listener's distance.
    void SoundVolumeStep();
    // A hit of the player, when the rules let it through.
    void HitStep(CEntity& player, float fStep);
    // The breath of the player while hit.
    void BreathStep(CEntity& player, float fStep);
    // The hacked hits instead of the hit and breath steps.
    void HackedHitStep(CEntity& player, float fStep);
    // The rules that keep a hit from landing: faction, animation, invulnerability, line of sight.
    bool IsHitAllowed(CEntity& player) const;
};
