// CSprintTutorialQTE: the sprint tutorial; slows time from "Ini Frame", the
// right button succeeds, another fails, and "End Frame" fails (also in the
// frame of a success).
#pragma once

#include "game/flow/qte/QTE.h"

class CSprintTutorialQTE : public CQTE {
public:
    void Init(CEntity* pOwner, CProps* pParams) override;
    // Slow motion inside the window; fails at "End Frame".
    void Update(float fDt) override;
    // The button succeeds; any other fails.
    void OnButtonPressed(char cLetter) override;
    void Succeed() override;
    void Fail() override;

private:
    void End(const base::global::CRntString& sAction);

    float m_fSlomoScale = 1.0f;
};
