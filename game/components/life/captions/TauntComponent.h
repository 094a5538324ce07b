// CTauntComponent: an entity's taunts by name under "TAUNT". It plays them on
// request, from animation events, or by itself when a taunt's condition becomes
// true, and keeps them from overlapping: a common cool-down, one caption at a
// time, optional waiting for an "Allow Taunt" window of the animation, and
// taunts that play only once. Which automatic taunts have been used is kept in
// the game blackboard's "TAUNT" section, across levels. The boss taunt
// components derive from it. Owns its taunts; main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVectoredHash.h"
#include "base/global/WeakPtr.h"
#include "game/core/entity/Component.h"

class CAnimationComponent;
class CTaunt;

class CTauntComponent : public CComponent {
    DECLARE_TYPE(CTauntComponent, CComponent)

public:
    using TTaunts = base::global::CRntVectoredHash<CTaunt*>;
    using TNames = base::global::CRntList<base::global::CRntString>;

    static constexpr const char* kKey = "TAUNT";
    // The game blackboard section of the used automatic taunts, and the animation track of the windows.
    static constexpr const char* kSection = "TAUNT";
    static constexpr const char* kAllowTrack = "Allow Taunt";
    // Animation callbacks: play a taunt by "Language ID"; set the cool-down from "Time".
    static constexpr int32_t kPlayEvent = 174;
    static constexpr int32_t kCoolDownEvent = 181;
    static constexpr uint32_t kBuckets = 7;

    CTauntComponent();
    // Deletes every taunt.
    ~CTauntComponent() override;

    // The component as a taunt component, or null.
    static CTauntComponent* From(CComponent* pComponent);
    // The entity's taunt component under "TAUNT", or null.
    static CTauntComponent* Of(const CEntity* pEntity);

    bool Initialize() override;
    // The owner's "ANIMATION" component, held weakly.
    bool BindSiblings() override;
    // Taunts whose condition already holds are marked used (never automatic); such once-taunts go.
    void BeginPlay() override;
    // Empties the waiting list (a pooled entity comes back).
    void Reset() override;
    // The cool-down, the automatic taunts, one retry of the first waiting taunt, then the removals.
    void Update(float fElapsed) override;
    // "AddTaunt" and "AddLifeTaunt"; the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // Callbacks 174 (play by "Language ID", "|" separating a choice) and 181 (cool-down "Time").
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    // Takes the taunt; one whose name is already present is deleted and false answered.
    bool AddTaunt(CTaunt* pTaunt);
    // The taunt of the name (without regard to case), or null.
    CTaunt* FindTaunt(const base::global::CRntString& sName) const;
    // Plays the taunt of the name; false when there is none or it did not play.
    bool PlayTauntByName(const base::global::CRntString& sName);
    // Plays the taunt unless it is refused (removed, waiting, cool-down, a caption busy,
    // outside its window); a refused wait-for-permission taunt joins the waiting list.
    bool PlayTaunt(CTaunt* pTaunt);
    // Plays the least played taunt (the last one left out), the longest unplayed among equals.
    bool PlayLeastUsedTaunt();
    // As PlayLeastUsedTaunt over a random half, limited to the names when given.
    bool PlayRandomTaunt(const TNames* pNames);

    const TTaunts& GetTaunts() const { return m_Taunts; }
    // The last taunt that played (once-taunts excepted), or null.
    CTaunt* GetLastTaunt() const;
    float GetCoolDown() const { return m_fCoolDown; }
    void SetCoolDown(float fSeconds) { m_fCoolDown = fSeconds; }
    const base::global::CRntList<CTaunt*>& GetWaitingTaunts() const { return m_WaitingTaunts; }
    const base::global::CRntList<CTaunt*>& GetTauntsToRemove() const { return m_TauntsToRemove; }

protected:
    // The live animation sibling, or null.
    CAnimationComponent* GetAnimation() const;

private:
    // PlayTaunt's test and play, without the list refusals.
    bool TryPlay(CTaunt* pTaunt);
    // The best taunt of the least-used walk; with bRandom each one is first skipped on an odd rand().
    CTaunt* ChooseTaunt(bool bRandom, const TNames* pNames) const;
    // The taunt's "TAUNT" bool in the game blackboard (false when absent).
    bool IsMarkedUsed(const CTaunt& taunt) const;
    // Sets it (nothing while the blackboard is read-only).
    void MarkUsed(const CTaunt& taunt) const;
    // Deletes the taunts of the removal list.
    void RemovePlayedOnce();

    TTaunts m_Taunts{kBuckets};
    base::global::CWeakPtr<CTypedObject> m_LastTaunt;
    float m_fCoolDown = -1.0f;

public:
    // Registered: automatic taunts enabled.
    bool m_bProcessAutomaticTaunts = true;

private:
    base::global::CRntList<CTaunt*> m_TauntsToRemove;
    base::global::CRntList<CTaunt*> m_WaitingTaunts;
    base::global::CWeakPtr<CTypedObject> m_Animation;
};
