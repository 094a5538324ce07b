// CDarkVarenAIComponent: the "AI" of the dark hunter clone. It counts the
// seconds since the last behaviour-preset change (the vampire lord waits for
// them before taunting the clone), keeps the types of its last four attacks
// (newest first) and from them draws the next type so that each preset's mix
// is met: preset 1 one axe and three sword attacks in four, preset 2 one axe,
// two sword attacks and one bottle. The script methods switch its effects'
// level ("OnBehaviorPresetChange") and play the air version of the next
// attack ("TryToAttackOnAir").
//
// The attack component is a weak reference. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "game/components/ai/component/AIComponent.h"

class CDarkVarenAttackComponent;

class CDarkVarenAIComponent : public CAIComponent {
    DECLARE_TYPE(CDarkVarenAIComponent, CAIComponent)

public:
    // The attack types.
    enum EDarkVarenAttackTypes : int32_t {
        E_TYPE_ATTACK_D = 0,
        E_TYPE_AXE = 1,
        E_TYPE_BOTTLE = 2,
    };
    // The history holds the last this many types.
    static constexpr int32_t kHistorySize = 4;
    // One entry's share of the history.
    static constexpr float kShare = 0.25f;
    // The draw's one-in-three, kept as the number it is.
    static constexpr float kOneInThree = 0.33f;

    CDarkVarenAIComponent();
    ~CDarkVarenAIComponent() override;

    // The entity's AI component when it is a dark clone's, else null.
    static CDarkVarenAIComponent* Of(const CEntity* pEntity);

    // The base binding, then the attack component when it is the dark clone's.
    bool BindSiblings() override;
    // The base's; the preset timer restarts.
    void Reset() override;
    // The base's; the preset timer runs on.
    void Update(float fElapsed) override;
    // The base's methods first; then "OnBehaviorPresetChange" ("f") and "TryToAttackOnAir" ("").
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;
    // A preset took over: the history is emptied.
    void OnBehaviorPresetActivated(CEnemyPreset* pPreset) override;
    // The base's; then the next type enters the history and a new one is drawn.
    void OnAttackFinished(bool bInterrupted) override;

    // The next type drawn from the history for the current preset; a met quota empties the history.
    int32_t ChooseNextAttackType();
    // The air attack of the next type, played at once without a target, else only while the
    // clone faces it.
    void TryToAttackOnAir();

    // Seconds since the last preset change.
    float GetPresetTimer() const { return m_fPresetTimer; }
    int32_t GetNextAttackType() const { return m_iNextAttackType; }
    void SetNextAttackType(int32_t iType) { m_iNextAttackType = iType; }
    // Newest first.
    const base::global::CRntList<int32_t>& GetTypeHistory() const { return m_TypeHistory; }
    base::global::CRntList<int32_t>& GetTypeHistory() { return m_TypeHistory; }
    // The live attack component, else null.
    CDarkVarenAttackComponent* GetDarkVarenAttack() const;

private:
    float m_fPresetTimer = 0.0f;
    base::global::CRntList<int32_t> m_TypeHistory;
    int32_t m_iNextAttackType = E_TYPE_ATTACK_D;
    TComponentPtr m_DarkAttack;
};
