// CWagonMinesMovement: a mine wagon that rides its track by the root motion of
// its animation ("trackloop" for a while, then "track2"), and halts (freezes its
// animation) where its riders can attack the player, until the halt has lasted
// long enough, the wagon leaves the screen, or the first rider's throw
// ("attackmolotov") ends. After the combat it waits for its deletion event and
// takes its riders with it. The wagon's script component sets the combat-ended
// flag and the friend; whoever builds the riders hands them over. Every entity
// it names is held by a weak reference. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/movement/movers/DummyMovement.h"

class CWagonMinesMovement : public CDummyMovement {
    DECLARE_TYPE(CWagonMinesMovement, CDummyMovement)

public:
    // The number of riders.
    static constexpr int32_t kRiderCount = 2;

    // The component as a wagon movement, or null (null included).
    static CWagonMinesMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CWagonMinesMovement*>(pComponent) : nullptr;
    }

    CWagonMinesMovement();
    // Drops the references.
    ~CWagonMinesMovement() override;

    // The dummy update, the track, the halts, then the root motion.
    void Update(float fStep) override;
    // From plus the root displacement of the step; from while the animation is frozen.
    void ComputeDisplacement(base::math::CVector3D& vOut, const base::math::CVector3D& vFrom, float fStep) override;

    // The combat is over: the wagon runs on and waits for its deletion event.
    void SetCombatEnded(bool bEnded) { m_bCombatEnded = bEnded; }
    // The entity between which and the player the wagon halts (null: none).
    void SetFriend(CEntity* pFriend);
    // The rider of the index, 0 or 1 (null: none).
    void SetRider(int32_t iIndex, CEntity* pRider);
    CEntity* GetFriend() const { return m_Friend.Get(); }
    CEntity* GetRider(int32_t iIndex) const;

    // ---- Tuning and state

    float m_fTrackInterval = 4.0f;
    float m_fTrackTime = 0.0f;
    float m_fAttackTime = 2.0f;
    float m_fAttackDelay = 2.0f;
    float m_fHaltDuration = 4.0f;
    float m_fHaltTime = 0.0f;
    float m_fAttackDistance = 200.0f;
    bool m_bCombatEnded = false;

private:
    // True when the player stands where the wagon halts for its riders.
    bool ShouldHalt() const;

    base::global::CWeakPtr<CEntity> m_Riders[kRiderCount];
    base::global::CWeakPtr<CEntity> m_Friend;
};
