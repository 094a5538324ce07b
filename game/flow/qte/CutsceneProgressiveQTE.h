// CCutsceneProgressiveQTE: keep "Press/step" releases in every "Step"
// seconds through the loop section; a missed step rewinds the animation for
// "Rewind Time On Fail" seconds, and a rewind back to "Ini Loop Frame" fails.
// Reaching "End Loop Frame" succeeds.
#pragma once

#include "game/flow/qte/QTE.h"

class CCutsceneProgressiveQTE : public CQTE {
public:
    void Init(CEntity* pOwner, CProps* pParams) override;
    // The button's releases count toward the step.
    void OnButtonReleased(char cLetter) override;
    // Steps, rewinds, the blink and the end.
    void Update(float fDt) override;
    void Succeed() override;
    void Fail() override;

    bool IsRewinding() const { return m_iRewinding != 0; }

private:
    int32_t m_iShowFrame = 0;
    float m_fStep = 0.0f;
    float m_fPressesPerStep = 0.0f;
    float m_fRewindTime = 0.0f;
    float m_fRewindTimer = 0.0f;
    float m_fStepTimer = 0.0f;
    int32_t m_iRewinding = 0;
    int32_t m_iPresses = 0;
};
