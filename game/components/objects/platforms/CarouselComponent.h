// CCarouselComponent: under "CAROUSEL", the level device of a round floor
// turning round a central trunk. It eases the trunk's and the floor's angular
// speeds toward their targets (times a speed factor whose sign is the turning
// direction), turns the two level entities "LE_CarouselTrunk" and
// "LE_CarouselFloor", carries the player standing on the floor along x through
// its entity's moving platform, keeps a ring of obstacle entities that the
// trunk's angle carries round, hands them heights from a track pattern, and
// plays a turning sound that follows the floor's speed.
//
// Obstacles, floor, trunk, the platform and the sound are held by weak
// reference. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/WeakPtr.h"
#include "game/components/objects/platforms/CarouselObstacleComponent.h"
#include "game/core/entity/Component.h"

class CMovingPlatform;

namespace sound {
class ISoundActor;
}

class CCarouselComponent : public CComponent {
    DECLARE_TYPE(CCarouselComponent, CComponent)

public:
    using EHeight = CCarouselObstacleComponent::EHeight;

    // Angles and speeds at or below this count as zero.
    static constexpr float kEpsilon = 1.1920929e-7f;
    // Angle of the first obstacle of the ring; the front half of the ring lies within it.
    static constexpr float kFirstObstacleAngle = 1.57f;
    // Floor speed at which the sound has its full volume and pitch.
    static constexpr float kFullSoundSpeed = 0.3f;
    // Distances of the turning sound.
    static constexpr float kSoundNear = 500.0f;
    static constexpr float kSoundFar = 5000.0f;
    // Sphere sweep of the carried player: walls are polygons with |normal y| below this.
    static constexpr float kWallThreshold = 0.4f;
    // Obstacle classes, taken in turn.
    static constexpr int32_t kObstacleClassCount = 4;
    static const char* const kObstacleClasses[kObstacleClassCount];

    CCarouselComponent();
    // Releases the obstacles and stops the sound.
    ~CCarouselComponent() override;
    // The component as a carousel, or null (null included).
    static CCarouselComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CCarouselComponent*>(pComponent) : nullptr;
    }
    // The entity's "CAROUSEL" component when it is a carousel, else null.
    static CCarouselComponent* GetOf(const CEntity* pEntity);

    // Refreshes the moving-platform reference when empty or dead.
    bool BindSiblings() override;
    void Update(float fStep) override;
    // "SetSoundParams" ("s": the sound's name); others go to the base.
    int32_t OnMessage(SComponentMessage& message) override;

    // Wraps the trunk angle, puts the floor at 0, builds a ring of the count and finds floor and trunk.
    void Init(float fTrunkAngle, int32_t iObstacleCount);
    // Stores the four values as given; every obstacle faces the way the trunk is to turn. The
    // entity pool's Reset stays beside it.
    using CComponent::Reset;
    void Reset(float fTrunkAngle, float fSpeedFactor, float fTrunkSpeed, float fFloorSpeed);
    // 'H', 'M' and 'L' of the text become the pattern (others skipped); applied to the ring when asked.
    void SetTrackPattern(const char* szPattern, bool bApplyNow);
    // The next height of the pattern, stepping with the trunk's turning direction; none for no pattern.
    EHeight NextHeight();
    // Fades the turning sound out and lets it go.
    void StopSound();
    // The turning direction changes.
    void InvertRotation() { m_fSpeedFactor = -m_fSpeedFactor; }

    float GetSpeedFactor() const { return m_fSpeedFactor; }
    float GetTrunkAngle() const { return m_fTrunkAngle; }
    float GetFloorAngle() const { return m_fFloorAngle; }
    float GetTrunkSpeed() const { return m_fTrunkSpeed; }
    float GetFloorSpeed() const { return m_fFloorSpeed; }
    const base::global::CRntVector<EHeight>& GetPattern() const { return m_Pattern; }
    int32_t GetObstacleCount() const { return static_cast<int32_t>(m_Obstacles.GetCount()); }
    // Obstacle i of the ring (creation order), or null when gone.
    CEntity* GetObstacle(int32_t i) const;
    // The playing sound, or null.
    sound::ISoundActor* GetSound() const { return m_pSound.Get(); }
    const base::global::CRntString& GetSoundName() const { return m_sSoundName; }

    // Registered members.
    float m_fRadius = 1450.0f;
    float m_fTrunkDesiredAngularSpeed = 0.0f;
    float m_fTrunkAngularAccel = 0.5f;
    float m_fTrunkAngularDeccel = 2.0f;
    float m_fFloorDesiredAngularSpeed = 0.0f;
    float m_fFloorAngularAccel = 0.5f;
    float m_fFloorAngularDeccel = 2.0f;

private:
    // Flags every obstacle for removal and empties the ring.
    void ReleaseObstacles();
    // The obstacle of the ring place at the angle, named by the ring's size; left out when its
    // class or component is missing.
    void CreateObstacle(int32_t iPlace, float fAngle);
    // The player's carry along x by the floor's turn of this step.
    void CarryPlayer(float fStep);
    // Plays the turning sound at the volume, or sets it; the pitch follows the floor speed.
    void PlaySound(float fVolume);

    float m_fSpeedFactor = 1.0f;
    float m_fTrunkAngle = 0.0f;
    float m_fFloorAngle = 0.0f;
    float m_fTrunkSpeed = 0.0f;
    float m_fFloorSpeed = 0.0f;
    base::global::CRntVector<base::global::CWeakPtr<CEntity>> m_Obstacles;
    base::global::CRntVector<EHeight> m_Pattern;
    int32_t m_iPatternCursor = 0;
    base::global::CWeakPtr<sound::ISoundActor> m_pSound;
    base::global::CRntString m_sSoundName;
    float m_fSoundVolumeScale = 0.3f;
    float m_fSoundFullSpeedPitch = 1.0f;
    float m_fSoundRestPitch = 0.9f;
    float m_fSoundFadeIn = 0.2f;
    float m_fSoundFadeOut = 0.2f;
    base::global::CWeakPtr<CTypedObject> m_Platform;
    base::global::CWeakPtr<CEntity> m_Floor;
    base::global::CWeakPtr<CEntity> m_Trunk;
};
