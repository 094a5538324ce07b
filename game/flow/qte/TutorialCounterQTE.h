// CTutorialCounterQTE: the counter tutorial; 'x' or 'y' succeeds and may
// start the wide or direct counter where the blocked animation stood.
#pragma once

#include "game/flow/qte/QTE.h"

class CTutorialCounterQTE : public CQTE {
public:
    void Init(CEntity* pOwner, CProps* pParams) override;
    // Nothing once finished; fails at "End Frame".
    void Update(float fDt) override;
    // 'x' or 'y' is kept and succeeds; other letters are ignored.
    void OnButtonPressed(char cLetter) override;
    void Succeed() override;
    void Fail() override;

private:
    char m_cPressed = ' ';
    base::global::CRntString m_sSuccessCallback;
    base::global::CRntString m_sFailCallback;
    base::global::CRntString m_sDirectAction;
    base::global::CRntString m_sWideAction;
    int32_t m_iGoToFrame = -1;
};
