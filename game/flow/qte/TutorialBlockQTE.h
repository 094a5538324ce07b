// CTutorialBlockQTE: the block tutorial; holding 'L' succeeds, "End Frame"
// fails. Also the base of the dodge tutorial.
#pragma once

#include "game/flow/qte/QTE.h"

class CTutorialBlockQTE : public CQTE {
public:
    void Init(CEntity* pOwner, CProps* pParams) override;
    // Fails at "End Frame".
    void Update(float fDt) override;
    // 'L' succeeds.
    void OnButtonHeld(char cLetter) override;
    void Succeed() override;
    void Fail() override;

protected:
    base::global::CRntString m_sSuccessCallback;
    base::global::CRntString m_sFailCallback;
};
