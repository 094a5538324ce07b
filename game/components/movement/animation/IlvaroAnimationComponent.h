// CIlvaroAnimationComponent: Ilvaro's animation component ("ANIMATION"). Every
// action is attached to all the forms of Ilvaro's model updater, and one
// secondary animation at a time plays on the wolf form: the one the current
// action's "Set Animation Override" track names ("default" otherwise), looped
// or following the main action's time. Secondary animations are loaded by the
// message "LoadSecondaryAnimation" and live until the component goes.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/components/movement/animation/AnimationComponent.h"

class CIlvaroModelUpdater;

namespace engine::items::animation {
class CSkeletalModelSecondaryAnimation;
}

// One loaded secondary animation: its playback item (owned) and whether it loops.
struct STSecondaryAnimLoop {
    engine::items::animation::CSkeletalModelSecondaryAnimation* m_pItem = nullptr;
    bool m_bLoop = true;
};

class CIlvaroAnimationComponent : public CAnimationComponent {
    DECLARE_TYPE(CIlvaroAnimationComponent, CAnimationComponent)

public:
    // The track whose block names the secondary animation of a frame.
    static constexpr const char* kOverrideTrack = "Set Animation Override";
    // The name used when the animation data names none.
    static constexpr const char* kDefaultSecondaryName = "default";

    CIlvaroAnimationComponent();
    // Destroys every secondary item through the engine, then the base.
    ~CIlvaroAnimationComponent() override;

    // The base binding, then Ilvaro's model updater.
    bool BindSiblings() override;
    // The base clock, then the secondary animation's choice and time.
    void Update(float fElapsed) override;
    // "LoadSecondaryAnimation" ("ss" and an optional "b"); the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // As the base, the new action attached to every form of Ilvaro's model updater.
    CAction* CreateAction(const base::global::CRntString& sName, const char* pAnimationPath, bool bLoop,
                          int32_t iPriority) override;

    // Enters the entry under the name; an older one of that name stays, hidden.
    bool AddSecondaryAnimation(const base::global::CRntString& sName, STSecondaryAnimLoop* pEntry);
    // The newest entry of the name, or null.
    STSecondaryAnimLoop* FindSecondaryAnimation(const base::global::CRntString& sName) const;
    // The next update selects and applies the named secondary animation again.
    void ForceSecondaryReselection();

    // The live model updater of Ilvaro, or null.
    CIlvaroModelUpdater* GetIlvaroModelUpdater() const;
    engine::items::animation::CSkeletalModelSecondaryAnimation* GetCurrentSecondaryItem() const {
        return m_pCurrentSecondaryItem;
    }
    const base::global::CRntString& GetCurrentSecondaryName() const { return m_sCurrentSecondaryName; }
    float GetSecondaryTime() const { return m_fSecondaryTime; }
    bool CurrentSecondaryLoops() const { return m_bCurrentLoops; }

private:
    // The entity's model updater when it is Ilvaro's, or null.
    CIlvaroModelUpdater* FindIlvaroModelUpdater() const;

    base::global::CWeakPtr<CTypedObject> m_IlvaroModelUpdater;
    engine::items::animation::CSkeletalModelSecondaryAnimation* m_pCurrentSecondaryItem = nullptr;  // not owned
    base::global::CRntHash<STSecondaryAnimLoop*> m_SecondaryAnimations;
    base::global::CRntString m_sCurrentSecondaryName;
    base::global::CRntString m_sDefaultSecondaryName;
    float m_fSecondaryTime = 0.0f;
    bool m_bCurrentLoops = true;
};
