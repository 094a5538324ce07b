// CResistanceInstantQTE: release the button "Num Triggered" times (with an
// optional extra win condition) before "Duration" runs out; the animation
// swings in its loop section meanwhile.
#pragma once

#include "game/flow/qte/QTE.h"

class CResistanceInstantQTE : public CQTE {
public:
    void Init(CEntity* pOwner, CProps* pParams) override;
    // Succeeds once won, fails once the duration is over; else loops and blinks.
    void Update(float fDt) override;
    // The button's releases count.
    void OnButtonReleased(char cLetter) override;
    // Clears the reverse flag.
    void OnFinished() override;
    void Succeed() override;
    void Fail() override;

private:
    base::global::CRntString m_sSuccessAction;
    base::global::CRntString m_sFailAction;
    base::global::CRntString m_sSuccessCallback;
    base::global::CRntString m_sFailCallback;
    base::global::CRntString m_sExtraWinCondition;
    int32_t m_iSuccessFrame = -1;
    int32_t m_iFailFrame = -1;
    float m_fDuration = 0.0f;
    int32_t m_iPressesToWin = 0;
    float m_fElapsed = 0.0f;
    bool m_bLooping = false;
    int32_t m_iPresses = 0;
};
