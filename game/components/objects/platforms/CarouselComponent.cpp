// The carousel: trunk and floor turning, the player's carry, the obstacle ring,
// the track pattern and the turning sound.
#include "game/components/objects/platforms/CarouselComponent.h"

#include <cmath>
#include <cstdio>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "game/components/objects/platforms/MovingPlatform.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/sound/ISoundService.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;
using base::math::WrapAngle;

// Keeps one angular speed and one angle each for trunk and floor, in radians, and derives the rest
// from them. Init finds the two entities and builds the obstacle ring; Reset and SetTrackPattern
// then set its motion and heights. Each Update eases the speeds toward their targets, advances the
// angles, carries the player, turns the entities and adjusts the sound, in that order, so all of
// them use this step's speeds. Other entities are held weakly, and one that is gone is skipped.
DEFINE_TYPE(CCarouselComponent) {
    TYPE_VAR(m_fRadius, 'f', 1450.0f);
    TYPE_VAR(m_fTrunkDesiredAngularSpeed, 'f', 0.0f);
    TYPE_VAR(m_fTrunkAngularAccel, 'f', 0.5f);
    TYPE_VAR(m_fTrunkAngularDeccel, 'f', 2.0f);
    TYPE_VAR(m_fFloorDesiredAngularSpeed, 'f', 0.0f);
    TYPE_VAR(m_fFloorAngularAccel, 'f', 0.5f);
    TYPE_VAR(m_fFloorAngularDeccel, 'f', 2.0f);
}

// Indexed by the place on the ring modulo the count, so the order matters: place 5 takes the entry
// at index 1.
const char* const CCarouselComponent::kObstacleClasses[kObstacleClassCount] = {
    "carousel_obstacle_behemonth", "carousel_obstacle_manticore", "carousel_obstacle_medusa",
    "carousel_obstacle_puwesil"};

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

bool HasData(CRntFile& file) { return file.GetCursor() < file.GetSize(); }

// One step of an angular speed toward its target: the faster rate when the change works with the motion.
float StepSpeed(float fSpeed, float fTarget, float fAccel, float fDeccel, float fStep) {
    const float fDiff = fTarget - fSpeed;
    // The sign of the product tells speeding up from braking. At speed 1 with target 3 it is
    // positive and the acceleration applies; with target 0 it is negative and the deceleration
    // applies. A standing start gives 0 and accelerates.
    const float fRate = fSpeed * fDiff >= 0.0f ? fAccel : fDeccel;
    const float fMax = fRate * fStep;
    // The change is held within the step's limit, so the speed lands on its target without
    // swinging past it. With a deceleration of 2 and a step of 0.1, braking from 1 to 0 gives 0.8.
    return fSpeed + (fDiff > fMax ? fMax : (fDiff < -fMax ? -fMax : fDiff));
}

// A non-negative index into a pattern of the length.
uint32_t PatternIndex(int32_t i, uint32_t uLength) {
    // The length is made signed because an unsigned one would turn a negative index into a huge
    // number. For -1 and length 4 the remainder is -1, which becomes 3. A length of 0 would divide
    // by zero, so callers rule out an empty pattern.
    const int32_t iLength = static_cast<int32_t>(uLength);
    return static_cast<uint32_t>(((i % iLength) + iLength) % iLength);
}

}  // namespace

CCarouselComponent::CCarouselComponent() : m_sSoundName("") {}

CCarouselComponent::~CCarouselComponent() {
    // The obstacles are destroyed because the carousel created them; floor and trunk belong to the
    // level, so just the references to them are dropped.
    ReleaseObstacles();
    StopSound();
    m_Platform.Reset();
    m_Floor.Reset();
    m_Trunk.Reset();
}

CCarouselComponent* CCarouselComponent::GetOf(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetComponentByName("CAROUSEL")) : nullptr;
}

CEntity* CCarouselComponent::GetObstacle(int32_t i) const {
    PROJECT_ASSERT(i >= 0 && static_cast<uint32_t>(i) < m_Obstacles.GetCount());
    // Null when the obstacle at this index has been destroyed since it was made; callers must
    // allow for that.
    return m_Obstacles[static_cast<uint32_t>(i)].Get();
}

bool CCarouselComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Searched for just while no live platform is held. A missing one is no failure: the result is
    // still true, and CarryPlayer does nothing without it.
    if (m_Platform.Get() == nullptr) {
        CMovingPlatform* pPlatform = CMovingPlatform::From(m_pOwner->GetMovingPlatform(CRntString("MOVEMENT")));
        m_Platform.Assign(pPlatform != nullptr ? pPlatform->GetWeakRefTarget() : nullptr);
    }
    return true;
}

int32_t CCarouselComponent::OnMessage(SComponentMessage& message) {
    if (message.m_sName == "SetSoundParams") {
        CRntFile& params = message.m_Parameters;
        params.Seek(0, 0);
        // An empty parameter block keeps the current name but still counts as handled.
        if (HasData(params)) {
            char acName[CRntFile::kTextFieldSize] = {};
            params.ReadFormat("s", acName);
            // Ends the text even if the read filled the whole buffer. PlaySound passes the name on
            // when it starts a sound, so one already playing keeps its old one.
            acName[CRntFile::kTextFieldSize - 1] = '\0';
            m_sSoundName = acName;
        }
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

// ---- Ring

void CCarouselComponent::ReleaseObstacles() {
    for (base::global::CWeakPtr<CEntity>& obstacle : m_Obstacles) {
        // An obstacle the level removed gives null here and needs no destroying.
        if (CEntity* pObstacle = obstacle.Get()) pObstacle->Destroy();
    }
    m_Obstacles.Resize(0);
}

void CCarouselComponent::Init(float fTrunkAngle, int32_t iObstacleCount) {
    m_fTrunkAngle = WrapAngle(fTrunkAngle);
    m_fFloorAngle = 0.0f;
    // The old ring goes first, so Init can be called again without doubling the obstacles.
    ReleaseObstacles();
    // Guards the division below; a count of 0 or less leaves the ring empty.
    if (iObstacleCount > 0) {
        const float fStep = kTwoPi / static_cast<float>(iObstacleCount);
        for (int32_t i = 0; i < iObstacleCount; ++i) {
            // Places run from the first angle downward in equal steps; 8 obstacles stand pi/4
            // apart.
            float fAngle = kFirstObstacleAngle - fStep * static_cast<float>(i);
            // Brings the angle into 0 to 2 pi, then the next line into -pi to pi. An angle of -4
            // becomes 2.283 and stays; one of 5 becomes -1.283.
            fAngle -= kTwoPi * std::floor(fAngle / kTwoPi);
            if (fAngle > kPi) fAngle -= kTwoPi;
            CreateObstacle(i, fAngle);
        }
    }
    const IEntityRegistry& registry = IEntityRegistry::Get();
    CEntity* pFloor = registry.FindEntity(CRntString("LE_CarouselFloor"));
    CEntity* pTrunk = registry.FindEntity(CRntString("LE_CarouselTrunk"));
    // An entity that isn't in the level leaves its reference empty, and Update then turns just the
    // other one.
    m_Floor.Assign(pFloor != nullptr ? pFloor->GetWeakRefTarget() : nullptr);
    m_Trunk.Assign(pTrunk != nullptr ? pTrunk->GetWeakRefTarget() : nullptr);
}

void CCarouselComponent::CreateObstacle(int32_t iPlace, float fAngle) {
    PROJECT_ASSERT(m_pOwner != nullptr && iPlace >= 0);
    char acName[32];
    // Numbered by the obstacles made so far, not by place: if place 1 stays empty, the obstacle at
    // place 2 is named "Obstacle1".
    std::snprintf(acName, sizeof(acName), "Obstacle%u", m_Obstacles.GetCount());
    // The class goes by the place on the ring, so that one missing class leaves only its places empty.
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    CCharClass* pClass = pClasses->FindCharClass(CRntString(kObstacleClasses[iPlace % kObstacleClassCount]));
    PROJECT_GUARD(pClass != nullptr, "objects");
    CEntity* pObstacle = pClasses->CreateEntityFromClass(true, CRntString(acName), pClass, true, true, false);
    PROJECT_GUARD(pObstacle != nullptr, "objects");
    CCarouselObstacleComponent* pComponent = CCarouselObstacleComponent::GetOf(pObstacle);
    // A class without the obstacle component makes no obstacle.
    if (pComponent == nullptr) IEntityRegistry::Get().DestroyEntity(pObstacle);
    PROJECT_GUARD(pComponent != nullptr, "objects");
    // Tied to the carousel and its angle before the scenario receives it, so it is never in the
    // scenario without them.
    pComponent->Attach(m_pOwner, fAngle);
    if (CScenario* pScenario = IEntityRegistry::Get().GetScenario()) pScenario->AddEntity(pObstacle);
    m_Obstacles.PushBack(base::global::CWeakPtr<CEntity>(pObstacle->GetWeakRefTarget()));
}

void CCarouselComponent::Reset(float fTrunkAngle, float fSpeedFactor, float fTrunkSpeed, float fFloorSpeed) {
    // Angle and speeds take effect at once, with no ramp; the next Update eases on from them.
    m_fTrunkAngle = fTrunkAngle;
    m_fSpeedFactor = fSpeedFactor;
    m_fTrunkSpeed = fTrunkSpeed;
    m_fFloorSpeed = fFloorSpeed;
    // The facing follows the speed the trunk is heading for, not the one just set: a desired speed
    // of 0.5 with a factor of -1 turns the obstacles backwards.
    const float fFacing =
        m_fTrunkDesiredAngularSpeed * m_fSpeedFactor < 0.0f ? CCarouselObstacleComponent::kBackwardsFacing : 0.0f;
    for (base::global::CWeakPtr<CEntity>& obstacle : m_Obstacles) {
        if (CCarouselObstacleComponent* pComponent = CCarouselObstacleComponent::GetOf(obstacle.Get()))
            pComponent->SetFacing(fFacing);
    }
}

// ---- Track pattern

void CCarouselComponent::SetTrackPattern(const char* szPattern, bool bApplyNow) {
    PROJECT_ASSERT(szPattern != nullptr);
    m_Pattern.Resize(0);
    m_iPatternCursor = 0;
    // Characters other than H, M and L are passed over, so "H-L" makes a pattern of two heights.
    for (const char* p = szPattern; *p != '\0'; ++p) {
        if (*p == 'H') m_Pattern.PushBack(CCarouselObstacleComponent::E_HEIGHT_HIGH);
        if (*p == 'M') m_Pattern.PushBack(CCarouselObstacleComponent::E_HEIGHT_MIDDLE);
        if (*p == 'L') m_Pattern.PushBack(CCarouselObstacleComponent::E_HEIGHT_LOW);
    }
    // Without this the obstacles keep the heights they have; the new pattern is used from the next
    // call of NextHeight.
    if (!bApplyNow) return;
    const int32_t iCount = static_cast<int32_t>(m_Obstacles.GetCount());
    for (int32_t i = 0; i < iCount; ++i) {
        CCarouselObstacleComponent* pComponent =
            CCarouselObstacleComponent::GetOf(m_Obstacles[static_cast<uint32_t>(i)].Get());
        if (pComponent == nullptr) continue;  // an obstacle the level removed
        const float x = pComponent->GetAngleOffset() + m_fTrunkAngle;
        // Obstacles inside the window around angle 0 draw from the running cursor, in ring order,
        // so each of them moves the pattern on by one.
        if (-kFirstObstacleAngle < x && x < kFirstObstacleAngle) {
            pComponent->SetHeight(NextHeight());
        } else if (m_Pattern.GetCount() == 0) {
            pComponent->SetHeight(CCarouselObstacleComponent::E_HEIGHT_NONE);
        } else {
            // The others count back from the ring's end and leave the cursor alone. With 8
            // obstacles and a pattern of 3, the last one gives -1 and takes index 2; the first
            // gives -8 and takes index 1.
            pComponent->SetHeight(m_Pattern[PatternIndex(i - iCount, m_Pattern.GetCount())]);
        }
    }
}

CCarouselComponent::EHeight CCarouselComponent::NextHeight() {
    if (m_Pattern.GetCount() == 0) return CCarouselObstacleComponent::E_HEIGHT_NONE;
    // The cursor moves before it is read. From 0 in "HML", forward turning yields M, L, H and
    // backward turning L, M, H. The small tolerance makes a trunk at rest count as turning
    // forward.
    m_iPatternCursor += m_fTrunkSpeed >= -kEpsilon ? 1 : -1;
    return m_Pattern[PatternIndex(m_iPatternCursor, m_Pattern.GetCount())];
}

// ---- Update

void CCarouselComponent::Update(float fStep) {
    CComponent::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_fTrunkSpeed = StepSpeed(m_fTrunkSpeed, m_fTrunkDesiredAngularSpeed * m_fSpeedFactor, m_fTrunkAngularAccel,
                              m_fTrunkAngularDeccel, fStep);
    // Uses the speed just stepped; wrapping keeps the angle small, and so precise, however long
    // the carousel turns.
    m_fTrunkAngle = WrapAngle(m_fTrunkAngle + m_fTrunkSpeed * fStep);
    m_fFloorSpeed = StepSpeed(m_fFloorSpeed, m_fFloorDesiredAngularSpeed * m_fSpeedFactor, m_fFloorAngularAccel,
                              m_fFloorAngularDeccel, fStep);
    m_fFloorAngle = WrapAngle(m_fFloorAngle + m_fFloorSpeed * fStep);
    CarryPlayer(fStep);
    // The angles are negated for the entities' yaw. CarryPlayer turns by the same negated floor
    // speed, so a sign changed in one place has to change in the other.
    if (CEntity* pTrunk = m_Trunk.Get()) pTrunk->SetDirection(CVector3D(0.0f, -m_fTrunkAngle, 0.0f));
    if (CEntity* pFloor = m_Floor.Get()) pFloor->SetDirection(CVector3D(0.0f, -m_fFloorAngle, 0.0f));
    // The floor alone drives the sound. When braking to 0, StepSpeed returns exactly 0, so the
    // comparison below does end the sound.
    const float k = std::fabs(m_fFloorSpeed) / kFullSoundSpeed;
    if (k > 0.0f) {
        PlaySound(k * m_fSoundVolumeScale);
    } else {
        StopSound();
    }
}

void CCarouselComponent::CarryPlayer(float fStep) {
    auto* pPlatform = CMovingPlatform::From(static_cast<CComponent*>(m_Platform.Get()));
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    if (pPlatform == nullptr || pPlayer == nullptr) return;  // nothing to carry, or nobody
    const CVector3D& vPlayer = pPlayer->GetPosition();
    const CVector3D& vCentre = m_pOwner->GetPosition();
    const CVector3D d(vPlayer.x - vCentre.x, 0.0f, vPlayer.z - vCentre.z);
    const float fDistance = d.Length();
    CVector3D vDisplacement;
    // On the axis the turn has no direction to carry along.
    if (fDistance > kEpsilon) {
        // Stretched to the carousel's radius, so the player is carried as if on the rim, however
        // near the axis he stands.
        const CVector3D r = d * (m_fRadius / fDistance);
        const CVector3D rTurned = base::math::RotateByEulerAngles(r, CVector3D(0.0f, -m_fFloorSpeed * fStep, 0.0f));
        // The depth part of the turn is dropped. At radius 1450, speed 0.5 and a step of 0.02 the
        // turn is 0.01: a player straight in front of the axis moves about 14.5 units in x, one
        // directly beside it less than 0.1.
        vDisplacement = CVector3D(rTurned.x - r.x, rTurned.y - r.y, 0.0f);
        const CScenario* pScenario = IEntityRegistry::Get().GetScenario();
        // Sweeps a sphere of the owner's radius along the carry. A wall in the way cancels the
        // whole displacement; it is not shortened to the contact.
        if (pScenario != nullptr &&
            pScenario->SweepSphereFiltered(vPlayer, vPlayer + vDisplacement, m_pOwner->GetRadius(),
                                           pPlayer->GetScenarioMask(), kWallThreshold, nullptr, nullptr) != nullptr) {
            vDisplacement = CVector3D();
        }
    }
    // Set at each step, zero included, so a carry from the last step doesn't linger after a wall
    // or on the axis.
    pPlatform->SetExtraDisplacement(vDisplacement);
    // The velocity matching the displacement. For a step near 0 the division is left out and the
    // platform keeps the value it had.
    if (fStep > kEpsilon)
        pPlatform->SetExtraVelocity(CVector3D(vDisplacement.x / fStep, vDisplacement.y / fStep, 0.0f));
}

// ---- Sound

void CCarouselComponent::PlaySound(float fVolume) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_sSoundName.IsEmpty()) return;
    sound::ISoundActor* pSound = m_pSound.Get();
    if (pSound == nullptr) {
        SEntitySoundRequest request;
        // The service hands the new sound back through this pointer, and so m_pSound is read again
        // after the call.
        request.pOut = &m_pSound;
        request.szName = m_sSoundName.CStr();
        request.pEntity = m_pOwner;
        request.fVolume = fVolume;
        request.fMinDistance = kSoundNear;
        request.fMaxDistance = kSoundFar;
        request.fPitch = 1.0f;
        request.bLoop = true;
        request.fFadeIn = m_fSoundFadeIn;
        GetSoundService().PlayEntitySound(request);
        pSound = m_pSound.Get();
        if (pSound == nullptr) return;  // not loaded, or the sound manager refused it
    } else {
        // A sound already running is adjusted, not restarted, so the loop goes on unbroken while
        // the speed changes.
        pSound->SetVolume(fVolume);
    }
    const float fFactor = std::fmax(std::fabs(m_fFloorSpeed) / kFullSoundSpeed, 0.0f);
    // Runs in a straight line from the rest pitch at standstill to the full-speed pitch; half of
    // kFullSoundSpeed gives the middle of the two. There is no upper cap, so a faster floor goes
    // beyond.
    pSound->SetPitch(m_fSoundRestPitch + (m_fSoundFullSpeedPitch - m_fSoundRestPitch) * fFactor);
}

void CCarouselComponent::StopSound() {
    sound::ISoundActor* pSound = m_pSound.Get();
    // Update comes here at each step while the floor stands still; with no sound held there is
    // nothing to fade.
    if (pSound != nullptr) {
        // Without a sound manager nothing plays.
        const sound::CSoundManager* pManager = sound::CSoundManager::GetInstancePtr();
        sound::ISoundSystem* pSystem = pManager != nullptr ? pManager->GetSoundSystem() : nullptr;
        if (pSystem != nullptr && pSystem->IsActorPlaying(pSound)) {
            pSound->FadeOut(m_fSoundFadeOut);
            pSound->SetFadeOutElapsed(0.0f);
        }
    }
    // Dropped even if no fade was started, so that the next PlaySound requests a new sound.
    m_pSound.Reset();
}
