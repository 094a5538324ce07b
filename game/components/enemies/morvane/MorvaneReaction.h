// CMorvaneReaction: the vampire lord's reactions ("REACTION"). On the floor
// he dodges with a plain dodge chosen by his facing; in the air he teleports
// instead: forward past the player or backward, to the first candidate along
// his facing whose way and place are free (morvane_teleport). His block ends
// in his own actions (a mirror block in its own end) and never counters; a bat
// swarm reaching him calls "OnIlvaroBatsImpact" in his script namespace.
// While an action whose name holds "dodge" plays he is reacting, and neither
// dodges nor passes the dodge permission.
//
// Ten names from the class parameters: the base's two, then eight of its own.
// Siblings are weak references, all optional: a missing one makes the step
// that needs it do nothing. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/life/reactions/AIReactionComponent.h"

class CInterpolationComponent;
class CScriptComponent;

class CMorvaneReaction : public CAIReactionComponent {
    DECLARE_TYPE(CMorvaneReaction, CAIReactionComponent)

public:
    // The own names, read after the base's dodge (backward teleport on the floor) and block
    // (plain dodge facing +x) names.
    enum EName : int32_t {
        E_NAME_FORWARD_FLOOR,   // forward teleport on the floor
        E_NAME_BACKWARD_AIR,    // backward teleport in the air
        E_NAME_KEPT_A,          // read and kept, not used
        E_NAME_FORWARD_AIR,     // forward teleport in the air
        E_NAME_DODGE_BACKWARD,  // plain dodge facing -x (or without a movement)
        E_NAME_KEPT_B,          // read and kept, not used
        E_NAME_BLOCK_END,
        E_NAME_MIRROR_BLOCK_END,
        E_NAME_COUNT
    };

    // After a teleport the mover passes through other entities this long.
    static constexpr float kGhostTime = 0.1f;

    CMorvaneReaction();
    ~CMorvaneReaction() override;

    // The base's binding (which holds "MODELUPDATER"); when it succeeds, "INTERPOLATION" and
    // "SCRIPT" too, else they are released. The base's result.
    bool BindSiblings() override;
    // The base's two names, then the eight own ones ("s", 127 characters at most each) while
    // data remains.
    void SetParams(base::file::CRntFile& params) override;

    // Not while attacking. In the air: the teleport dodge, and false whatever it did. On the floor
    // the plain dodge of his facing; true when it started.
    bool Dodge(bool bForward, bool bForce) override;
    // The block end (the mirror one after a mirror block), else the default action; no counter.
    bool EndBlock() override;
    // The current action's name holds "dodge".
    bool IsReacting() override;
    bool IsDodging() override;
    // The base rule, and not while an action whose name holds "dodge" plays.
    bool CanDodge(bool bForward) override;
    // "OnIlvaroBatsImpact" ("ss": his name, the bats' name or "").
    void OnBatsHit(CEntity* pBats) override;

    // Forward then backward when a draw is above 0.5, else backward first: the destination
    // taken, the entity placed there; false when neither way has one.
    virtual bool TeleportDodge();
    // One direction's try: the first free candidate nearer than the full distance, passing
    // the player when forward, whose action started. False when there is none.
    bool TryTeleport(bool bForward, base::math::CVector3D& vDestination);

    const base::global::CRntString& GetName(EName eName) const { return m_asNames[eName]; }
    const base::math::CVector3D& GetDodgeDirection() const { return m_vDodgeDirection; }

    // The dodge distances, fixed here.
    float m_fFloorForward = 800.0f;
    float m_fFloorBackward = 500.0f;
    float m_fAirForward = 800.0f;
    float m_fAirBackward = 500.0f;

private:
    CInterpolationComponent* GetInterpolation() const;
    CScriptComponent* GetScript() const;

    base::global::CRntString m_asNames[E_NAME_COUNT];
    // The facing of the last plain dodge.
    base::math::CVector3D m_vDodgeDirection;
    base::global::CWeakPtr<CTypedObject> m_Interpolation;
    base::global::CWeakPtr<CTypedObject> m_Script;
};
