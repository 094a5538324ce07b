// CDarkVarenAttackComponent: the dark hunter clone's attack component. It
// counts the synchronized blocks of its attacks ("NumSynchronizedBlocks") and
// runs the block tutorial: while the fail timer of a synchronized block runs
// the clone is the enemy the finishing move aims at, its selection outline is
// locked on and the level script shows the tutorial
// ("CurrentScenario.ShowBlockTutorial"); when the timer is over, or the
// component is disabled, all of it is undone ("HideBlockTutorial").
//
// The effect component is a weak reference. Main thread only.
#pragma once

#include <cstdint>

#include "game/components/combat/enemy/AIAttackComponent.h"

class CFXComponent;

class CDarkVarenAttackComponent : public CAIAttackComponent {
    DECLARE_TYPE(CDarkVarenAttackComponent, CAIAttackComponent)

public:
    static constexpr const char* kShowTutorial = "CurrentScenario.ShowBlockTutorial";
    static constexpr const char* kHideTutorial = "CurrentScenario.HideBlockTutorial";

    CDarkVarenAttackComponent();
    ~CDarkVarenAttackComponent() override;

    // The reset the clone shares with other AI attack components: the attack state, then the hit lists.
    static void ResetAttack(CAIAttackComponent& attack);

    // The base binding, then the effect component (when empty or gone).
    bool BindSiblings() override;
    // ResetAttack.
    void Reset() override;
    // The base's, then the tutorial shown or hidden by the fail timer.
    void Update(float fElapsed) override;
    // The query "NumSynchronizedBlocks" ("i"); the rest as the AI attack component.
    int32_t OnMessage(SComponentMessage& message) override;
    // Stores the flag; disabling hides a shown tutorial.
    void SetEnabled(bool bEnabled) override;
    // The base's reaction; a synchronized block is counted.
    void OnAttackFailed(bool bHard) override;

    bool IsTutorialShown() const { return m_bTutorialShown; }
    // The live effect component, else null.
    CFXComponent* GetFX() const;

    // Registered.
    int32_t m_iNumSynchronizedBlocks = 0;

private:
    void ShowTutorial();
    void HideTutorial();

    bool m_bTutorialShown = false;
    base::global::CWeakPtr<CTypedObject> m_FX;
};
