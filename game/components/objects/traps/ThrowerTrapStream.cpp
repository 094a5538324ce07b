// The thrower trap's stream: parameters, activation, the update, its geometry,
// the blocked end, the model nodes and the distance volume.
#include "game/components/objects/traps/ThrowerTrapStream.h"

#include <strings.h>

#include <cmath>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/math/Box.h"
#include "base/math/Intersection.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;

// Runs a box-shaped hazard that grows along the trap's local z axis. Activate resets the run state
// and builds the world matrix and its inverse, on which the hit tests, rays, model nodes and sound
// distance rely. Update then grows the box, adjusts the sound, deals with the player, counts down
// the time and last handles obstacles, which can shorten the box again. The matrices and box are
// cached, so code that changes the extension, dimensions, offset or rotation must call
// RebuildGeometry before they are used.
DEFINE_TYPE(CThrowerTrapStream) {
    TYPE_VAR(m_vLocalDimensions, 'v', 0.0f, 0.0f, 0.0f);
    TYPE_VAR(m_fMagicOnBlockedFactor, 'f', -1.0f);
}

namespace {

bool HasData(CRntFile& file) { return file.GetCursor() < file.GetSize(); }

bool ReadFlag(CRntFile& params) {
    uint8_t u = 0;
    params.ReadFormat("b", &u);
    return u != 0;
}

CRntString ReadText(CRntFile& params) {
    char acText[CRntFile::kTextFieldSize] = {};
    params.ReadFormat("s", acText);
    // Guarantees a terminator even when the text fills the whole buffer.
    acText[CRntFile::kTextFieldSize - 1] = '\0';
    return CRntString(acText);
}

// The matrix moved by the distance along its own z.
CMatrix4x4 MovedAlongZ(const CMatrix4x4& m, float fDistance) {
    CMatrix4x4 along;
    along.MakeTranslation(CVector3D(0.0f, 0.0f, fDistance));
    CMatrix4x4 out;
    // The translation is the right-hand operand, so it acts in the matrix's own frame; swapping
    // the operands would shift along the outer z axis instead.
    CMatrix4x4::Multiply(out, m, along);
    return out;
}

}  // namespace

CThrowerTrapStream::CThrowerTrapStream() : CThrowerTrapWeapon(E_KIND_STREAM), m_sCollidingEffectName("") {}

CEntity& CThrowerTrapStream::TrapEntity() const {
    CEntity* pEntity = GetTrap().GetOwner();
    PROJECT_ASSERT(pEntity != nullptr);
    return *pEntity;
}

// ---- Parameters

void CThrowerTrapStream::SetParams(CRntFile& params) {
    CThrowerTrapWeapon::SetParams(params);
    // These eight values are mandatory. A negative duration means no time limit, and the z
    // dimension is the stream's full length.
    params.ReadFormat("ffffffff", &m_fDuration, &m_fHitInterval, &m_fMagicOnBlockedFactor, &m_vLocalDimensions.x,
                      &m_vLocalDimensions.y, &m_vLocalDimensions.z, &m_fInitialExtension, &m_fExtensionSpeed);
    if (HasData(params)) params.ReadFormat("f", &m_fOxygenRate);
    if (HasData(params))
        params.ReadFormat("ffffff", &m_vLocalOffset.x, &m_vLocalOffset.y, &m_vLocalOffset.z, &m_vLocalRotation.x,
                          &m_vLocalRotation.y, &m_vLocalRotation.z);
    if (HasData(params)) SetIgnoreReaction(ReadFlag(params));
    if (HasData(params)) m_bDamagePerSecond = ReadFlag(params);
    if (HasData(params)) m_DamageInfo.m_sDeathAnimation = ReadText(params);
    if (HasData(params)) m_bLineOfSightTest = ReadFlag(params);
    if (HasData(params)) {
        m_bDistanceVolume = ReadFlag(params);
        // Both distances are read whatever the flag says, so a record that holds the flag must
        // hold them too.
        params.ReadFormat("ff", &m_fNearDistance, &m_fFarDistance);
    }
}

void CThrowerTrapStream::SetHackedParams(CRntFile& params) {
    // Makes Update use HackedHitStep in place of both HitStep and BreathStep.
    m_bHacked = true;
    // Sets the lengths only; the running timers take them over at the next first hit in
    // HackedHitStep.
    params.ReadFormat("fffff", &m_fHackedFirstHitDamage, &m_fHackedInitialDelay, &m_fHackedPeriodicDamage,
                      &m_fHackedPeriod, &m_fHackedCycleLength);
    if (HasData(params)) CLifeComponent::SDamageInfo::ParseDamageType(ReadText(params).CStr(), m_iHackedDamageType);
}

// The first breath warning can therefore sound as soon as game time is past one interval.
void CThrowerTrapStream::PreBeginPlay() { m_fLastOxygenSoundTime = 0.0f; }

void CThrowerTrapStream::SetModelNodeAtTrapLocation(const CRntString& sNode, const CRntString& sRole) {
    const CStrId idNode(sNode.CStr());
    if (strcasecmp(sRole.CStr(), "Origin") == 0) m_idOriginNode = idNode;
    if (strcasecmp(sRole.CStr(), "End") == 0) m_idEndNode = idNode;
    if (strcasecmp(sRole.CStr(), "Collision") == 0) m_idCollisionNode = idNode;
}

void CThrowerTrapStream::SetIgnoreReaction(bool bIgnore) {
    m_DamageInfo.m_bNoReaction = bIgnore;
    // A stream also controls the turn towards the instigator, so both flags move together.
    m_DamageInfo.m_bIgnoreRotateToInstigator = bIgnore;
}

// ---- Activation

void CThrowerTrapStream::Activate() {
    // The extension must be set before RebuildGeometry, which sizes the box from it; the nodes and
    // the volume in turn need the rebuilt matrix.
    m_fExtension = m_fInitialExtension;
    m_fRemainingTime = m_fDuration;
    m_bActive = true;
    // A cooldown that is not positive lets the first Update with the player inside hit at once.
    m_fHitCooldown = -1.0f;
    RebuildGeometry();
    PlaceEndNodes();
    SoundVolumeStep();
}

void CThrowerTrapStream::PlaceEndNodes() {
    CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(&TrapEntity());
    // A trap without a model has no nodes to place.
    if (pModel == nullptr || pModel->GetModel() == nullptr) return;
    pModel->GetModel()->Update(0.0f);
    if (!m_idOriginNode.IsEmpty()) {
        // The node is taken out of the animation first, so that the matrix set next is not
        // replaced by the animated pose.
        pModel->SetNodeAnimated(m_idOriginNode, false);
        pModel->SetNodeWorldMatrix(m_idOriginNode, m_mWorld);
    }
    if (!m_idEndNode.IsEmpty()) {
        pModel->SetNodeAnimated(m_idEndNode, false);
        // Uses the full length, not the present extension, so the end node does not travel with
        // the growing stream.
        pModel->SetNodeWorldMatrix(m_idEndNode, MovedAlongZ(m_mWorld, GetLength()));
    }
}

void CThrowerTrapStream::Deactivate() {
    m_fRemainingTime = 0.0f;
    // The next activation of a hacked stream then opens with its first-hit damage again.
    m_bFirstHitPending = true;
    CThrowerTrapWeapon::Deactivate();
}

void CThrowerTrapStream::SetAlwaysActivated(bool bAlways) {
    // Without this return, repeating the same setting would restart the countdown every time.
    if (bAlways == m_bAlwaysActivated) return;
    m_bAlwaysActivated = bAlways;
    CThrowerTrapComponent& trap = GetTrap();
    trap.RestartCountdown();
    if (!bAlways) return;
    if (!m_bActive) {
        trap.ActivateWeapon();
    } else if (m_fRemainingTime <= trap.GetPreDeactivationTime()) {
        // The stream is in its closing phase but now has to go on, so its activation effects are
        // repeated. With a pre-deactivation time of 1 s, 0.5 s left repeats them, while 3 s left
        // needs nothing.
        trap.OnWeaponActivated();
    }
}

// ---- Update

void CThrowerTrapStream::Update(float fStep) {
    // Either condition switches off the countdown at the end of this method, so the stream runs
    // until something else deactivates it.
    const bool bTimeless = m_bAlwaysActivated || m_fDuration < 0.0f;
    if (!bTimeless && m_fRemainingTime < 0.0f) return;

    // Extension is a fraction of the full length, capped at 1: from 0.2 at speed 0.5, a step of
    // 0.1 s gives 0.25.
    const float fExtension = std::fmin(1.0f, m_fExtension + m_fExtensionSpeed * fStep);
    // A fully grown or non-growing stream skips the rebuild and its matrix inversion.
    if (fExtension != m_fExtension) {
        m_fExtension = fExtension;
        RebuildGeometry();
    }
    SoundVolumeStep();

    // Without a player there is no one to hurt.
    if (CEntity* pPlayer = world::GetPlayer()) {
        if (IsInside(*pPlayer)) {
            if (m_bHacked) {
                HackedHitStep(*pPlayer, fStep);
            } else if (m_fHitCooldown > 0.0f) {
                // The step that uses up the cooldown does not hit yet. With an interval of 0.1 and
                // steps of 0.04 it goes to 0.06, 0.02 and -0.02, and the fourth step after the hit
                // lands the next one.
                m_fHitCooldown -= fStep;
            } else {
                HitStep(*pPlayer, fStep);
                // Shares the hit's cooldown, but a HitStep that lands nothing sets none, so a
                // stream without damage changes the breath on each step.
                BreathStep(*pPlayer, fStep);
            }
        } else {
            // Stepping out clears both waits, so coming back in hits at once, with the first-hit
            // damage if hacked.
            m_bFirstHitPending = true;
            m_fHitCooldown = 0.0f;
        }
    }

    if (!bTimeless) {
        const float fPrevious = m_fRemainingTime;
        m_fRemainingTime -= fStep;
        const float fPreDeactivation = GetTrap().GetPreDeactivationTime();
        if (m_fRemainingTime <= 0.0f) {
            Deactivate();
        } else if (fPrevious > fPreDeactivation && m_fRemainingTime <= fPreDeactivation) {
            // Raised only on the step that crosses the threshold: with 0.5, going from 0.52 to
            // 0.49 raises it and the next step does not. A step that jumps straight to zero or
            // below deactivates without it.
            GetTrap().RaiseEvent("OnWeaponPreDeactivated");
        }
    }
    CollisionNodeStep();
    // Comes after the hit test, so a stream shortened here affects the player from the next step
    // on.
    BlockingStep();
}

// ---- Geometry

void CThrowerTrapStream::RebuildGeometry() {
    const float fLength = m_fExtension * GetLength();
    m_vLocalBoxMin = CVector3D(-m_vLocalDimensions.x * 0.5f, -m_vLocalDimensions.y * 0.5f, 0.0f);
    // The box is centred on the axis and starts at z 0. Dimensions (100, 60, 400) at extension 0.5
    // give (-50, -30, 0) to (50, 30, 200).
    m_vLocalBoxMax = CVector3D(m_vLocalDimensions.x * 0.5f, m_vLocalDimensions.y * 0.5f, fLength);
    CMatrix4x4 local;
    local.MakeRotation(m_vLocalRotation);
    local.Translate(m_vLocalOffset);
    CMatrix4x4::Multiply(m_mWorld, TrapEntity().GetWorldTransform(), local);
    // Kept so that the inside test can bring the player into the stream's frame, where the box is
    // axis-aligned.
    m_mInverseWorld = m_mWorld.GetInverse();
}

CVector3D CThrowerTrapStream::GetDirection() const {
    // TransformPoint also adds the translation, so the origin is subtracted to leave only the
    // direction.
    const CVector3D vAxis = m_mWorld.TransformPoint(CVector3D(0.0f, 0.0f, 1.0f)) - m_mWorld.GetTranslation();
    const float fLength = vAxis.Length();
    return fLength > 0.0f ? vAxis * (1.0f / fLength) : vAxis;
}

CVector3D CThrowerTrapStream::PointAlong(float fAlong) const {
    return m_mWorld.TransformPoint(CVector3D(0.0f, 0.0f, fAlong));
}

bool CThrowerTrapStream::FindBlockedEnd(CVector3D& vHit) const {
    CEntity& trap = TrapEntity();
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    // Without a scenario nothing blocks.
    if (pScenario == nullptr) return false;
    const base::math::CBox box = trap.GetBoundingBox();
    // Starts from the trap's bounding box rather than the stream's origin, so the local offset
    // moves the end of the ray but not its start.
    const CVector3D vStart = (box.m_vMin + box.m_vMax) * 0.5f + GetDirection() * kRayStartOffset;
    // Full length, so an obstacle is found before the growing stream reaches it.
    const CVector3D vEnd = PointAlong(GetLength());
    return pScenario->SegmentTest(vStart, vEnd, trap.GetScenarioMask(), true, &vHit, nullptr) != nullptr;
}

void CThrowerTrapStream::CollisionNodeStep() {
    if (m_idCollisionNode.IsEmpty()) return;
    CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(&TrapEntity());
    if (pModel == nullptr || pModel->GetModel() == nullptr) return;  // the class may name no model
    CMatrix4x4 node = MovedAlongZ(m_mWorld, GetLength());
    CVector3D vHit;
    // A hit replaces only the position; the node keeps the stream's orientation.
    if (FindBlockedEnd(vHit)) node.SetTranslationPart(vHit);
    pModel->SetNodeWorldMatrix(m_idCollisionNode, node);
}

void CThrowerTrapStream::BlockingStep() {
    if (m_sCollidingEffectName.IsEmpty()) return;
    CThrowerTrapComponent& trap = GetTrap();
    CVector3D vHit;
    const bool bBlocked = FindBlockedEnd(vHit);
    // Has a meaning only when blocked, since vHit is not filled otherwise; the test below checks
    // bBlocked first.
    const float fDistance = (vHit - TrapEntity().GetPosition()).Length();
    const float fLength = GetLength();
    // d below half a length implies a length above 0.
    if (bBlocked && fDistance < fLength * 0.5f) {
        trap.SetCurrentEffect(m_sCollidingEffectName);
        // With length 400, a hit at distance 100 caps the extension at 0.25, while one at 300 is
        // past the half and changes nothing. The minimum keeps a stream that is still shorter from
        // being lengthened.
        m_fExtension = std::fmin(m_fExtension, fDistance / fLength);
        RebuildGeometry();
        return;
    }
    trap.SetCurrentEffect(trap.GetDefaultEffectName());
}

// ---- Sound

float CThrowerTrapStream::DistanceTo(const CVector3D& vPoint) const {
    // Uses the present length, so the sound follows the stream as it grows.
    const CVector3D vEnd = PointAlong(m_fExtension * GetLength());
    return std::sqrt(base::math::SquaredDistancePointSegment(GetOrigin(), vEnd, vPoint, nullptr));
}

float CThrowerTrapStream::VolumeAt(float fDistance) const {
    const float fRange = m_fFarDistance - m_fNearDistance;
    // Near and far at one distance: full up to it, silent beyond.
    if (!(fRange > 0.0f) && !(fRange < 0.0f)) return fDistance <= m_fNearDistance ? 1.0f : 0.0f;
    // With near 300 and far 1000, a listener at 650 gives ratio 0.5 and volume 0.5.
    const float fRatio = (fDistance - m_fNearDistance) / fRange;
    // The clamp keeps the volume within 0 and 1. If near is larger than far, both signs flip and
    // the sound gets louder with distance.
    return 1.0f - std::fmax(0.0f, std::fmin(1.0f, fRatio));
}

void CThrowerTrapStream::SoundVolumeStep() {
    CThrowerTrapComponent& trap = GetTrap();
    if (!m_bDistanceVolume || !trap.IsActivationSoundLooping()) return;
    sound::ISoundActor* pSound = trap.GetActivationSound();
    if (pSound == nullptr || world::GetPlayer() == nullptr) return;  // no sound, or no player
    const sound::CSoundManager* pManager = sound::CSoundManager::GetInstancePtr();
    const sound::ISoundSystem* pSystem = pManager != nullptr ? pManager->GetSoundSystem() : nullptr;
    // A live sound implies a sound system; without one there is no listener.
    if (pSystem == nullptr) return;
    CVector3D vListener;
    CVector3D vTarget;
    CVector3D vUp;
    pSystem->GetListener(vListener, vTarget, vUp);
    // Distance is already worked into the volume set next, so positional playback is turned off to
    // keep it from counting twice.
    pSound->SetPositional(false);
    pSound->SetVolume(VolumeAt(DistanceTo(vListener)));
}
