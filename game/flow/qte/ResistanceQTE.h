// CResistanceQTE: hammer the button for "Duration" seconds; the release rate
// against "Press/sec" decides, after an optional extra win condition holds.
// The animation swings in its loop section meanwhile. Also the base of the
// cutscene variant.
#pragma once

#include "game/flow/qte/QTE.h"

class CResistanceQTE : public CQTE {
public:
    void Init(CEntity* pOwner, CProps* pParams) override;
    // Judges once the duration is over (waiting while the condition is false); loops and blinks.
    void Update(float fDt) override;
    // The button's releases count.
    void OnButtonReleased(char cLetter) override;
    void Succeed() override;
    void Fail() override;

    int32_t GetPresses() const { return m_iPresses; }

protected:
    // Reads the loop frames, the duration and the press rate.
    void InitRate(CProps* pParams);

    base::global::CRntString m_sSuccessAction;
    base::global::CRntString m_sFailAction;
    base::global::CRntString m_sSuccessCallback;
    base::global::CRntString m_sFailCallback;
    base::global::CRntString m_sExtraWinCondition;
    float m_fDuration = 0.0f;
    float m_fPressRate = 0.0f;
    float m_fElapsed = 0.0f;
    bool m_bLooping = false;
    int32_t m_iPresses = 0;
    bool m_bPingPong = true;
};
