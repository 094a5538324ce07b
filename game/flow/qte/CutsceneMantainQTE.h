// CCutsceneMantainQTE: hold the button from its first press until "End
// Frame"; a release or another button fails, the button must be reported
// held in every 0.75 s window after "Show Frame", and at the end the held
// time against "Min Time Pressing" decides. Shows "QTE.Hold" under the icon.
#pragma once

#include "game/flow/qte/QTE.h"

class CCutsceneMantainQTE : public CQTE {
public:
    // The length of a hold window after "Show Frame".
    static constexpr float kWindow = 0.75f;

    void Init(CEntity* pOwner, CProps* pParams) override;
    // Another letter fails; the button starts the hold.
    void OnButtonPressed(char cLetter) override;
    // Counts the held time by the game clock.
    void OnButtonHeld(char cLetter) override;
    // The button's release fails.
    void OnButtonReleased(char cLetter) override;
    // The hold windows, the judgement past "End Frame", the icon and "QTE.Hold".
    void Update(float fDt) override;
    void Succeed() override;
    void Fail() override;

    float GetHeldTime() const { return m_fHeldTime; }

private:
    float m_fLastHeldTime = 0.0f;
    float m_fHeldTime = 0.0f;
    float m_fMinHeldTime = 0.0f;
    int32_t m_iShowFrame = 0;
    float m_fWindowTimer = 0.0f;
    bool m_bHeldInWindow = true;
    bool m_bPressing = false;
};
