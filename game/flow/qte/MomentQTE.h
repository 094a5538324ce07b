// CMomentQTE: press the right button before "End Frame"; with "Allow Fail" a
// wrong button or the end frame fails. Also the base of the cutscene variant.
#pragma once

#include "game/flow/qte/QTE.h"

class CMomentQTE : public CQTE {
public:
    void Init(CEntity* pOwner, CProps* pParams) override;
    // Fails at "End Frame" (with allow fail); shows the button's icon "Normal".
    void Update(float fDt) override;
    // The button succeeds; another fails with allow fail.
    void OnButtonPressed(char cLetter) override;
    void Succeed() override;
    void Fail() override;

protected:
    // The frames and the button, the outcome names read as the kind asks.
    void InitFrames(CProps* pParams);

    base::global::CRntString m_sSuccessCallback;
    base::global::CRntString m_sFailCallback;
    bool m_bAllowFail = true;
};
