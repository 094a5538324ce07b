// CCutsceneResistanceQTE: the press-rate test of a cutscene; "Rewind
// Animation" chooses between swinging and jumping back in the loop section,
// and the outcome is a cutscene.
#pragma once

#include "game/flow/qte/ResistanceQTE.h"

class CCutsceneResistanceQTE : public CResistanceQTE {
public:
    void Init(CEntity* pOwner, CProps* pParams) override;
    void Succeed() override;
    void Fail() override;
};
