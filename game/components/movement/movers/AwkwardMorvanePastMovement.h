// CAwkwardMorvanePastMovement: the boss of a scrolling sequence. The boss stays
// in place facing the camera while the level's scenery entity ("LE_WholeScenario")
// scrolls past it, and it launches shots ("turdy", class "morvaneturd") from
// alternating sides: near the player one at a time, farther one every 2 s. Its
// script component calls LaunchShot ("ThrowTurd") and ResetLaunches
// ("NotifyFailCutscene"). Shots are held by weak references. Main thread only.
#pragma once

#include "base/global/RntList.h"
#include "base/global/WeakPtr.h"
#include "game/components/movement/movers/DummyMovement.h"

class CAwkwardMorvanePastMovement : public CDummyMovement {
    DECLARE_TYPE(CAwkwardMorvanePastMovement, CDummyMovement)

public:
    // Nearer than this to the player only one shot flies at a time.
    static constexpr float kNearDistance = 600.0f;
    // Seconds between two launches.
    static constexpr float kLaunchPeriod = 2.0f;
    // Speed of a launched shot.
    static constexpr float kShotSpeed = 700.0f;
    // Scroll speed of the scenery entity (units per second toward -X).
    static constexpr float kScrollSpeed = 250.0f;
    // The lane value after a reset.
    static constexpr float kInitialLane = 4.0f;
    // The boss's fixed yaw.
    static constexpr float kYaw = 1.57f;

    // The component as this mover, or null (null included).
    static CAwkwardMorvanePastMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CAwkwardMorvanePastMovement*>(pComponent)
                                                              : nullptr;
    }

    CAwkwardMorvanePastMovement();
    // Drops the references to the shots.
    ~CAwkwardMorvanePastMovement() override;

    // The base siblings, then the smart-object sibling. Always true.
    bool BindSiblings() override;
    // Disables the smart-object sibling.
    void PreBeginPlay() override;
    // The base reset, then the launch state cleared.
    void Reset() override;
    // Holds the boss, launches, scrolls the scenery.
    void Update(float fStep) override;
    // A change destroys every live shot and clears the launch state.
    void SetEnabled(bool bEnabled) override;

    // Creates a shot from "morvaneturd" beside the boss and sends it off; the shot, or null
    // without the class.
    CEntity* LaunchShot(const char* pActionName, float fSpeed, float fSpin, int32_t iSlot);
    // Clears the launch state (the shots stay).
    void ResetLaunches();
    // A shot the player has left behind: when it is the one holding the launches back near the
    // player, it holds them no more.
    void OnShotWentPast(const CEntity& shot);
    // A lane draw of [0, 4] that avoids the unit interval of the current lane value.
    float PickLane() const;
    // PickLane with the draw given.
    static float PickLaneFrom(float fLaneValue, float fDraw);
    // The shot's pitch for the action name's side and the slot.
    static float ShotAngle(const char* pActionName, int32_t iSlot);

    float GetLaunchTimer() const { return m_fLaunchTimer; }
    float GetLaneValue() const { return m_fLaneValue; }
    float GetSide() const { return m_fSide; }
    int32_t GetLaunchCount() const { return m_iLaunchCount; }
    // The shot that blocks launches near the player, or null.
    CEntity* GetLastShot() const { return m_LastShot.Get(); }
    const base::global::CRntList<base::global::CWeakPtr<CEntity>>& GetShots() const { return m_Shots; }

private:
    // Counts the launch timer down and launches when it runs out.
    void LaunchStep(float fStep);

    base::global::CRntList<base::global::CWeakPtr<CEntity>> m_Shots;
    base::global::CWeakPtr<CTypedObject> m_SmartObject;
    float m_fLaunchTimer = 0.0f;
    float m_fLaneValue = kInitialLane;
    float m_fSide = 0.0f;
    int32_t m_iLaunchCount = 0;
    base::global::CWeakPtr<CEntity> m_LastShot;
};
