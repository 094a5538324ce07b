// CCutsceneMomentQTE: the timed single press of a cutscene; its outcome is a
// cutscene ("Success Cutscene", "Fail Cutscene") and "Button" picks from six letters.
#pragma once

#include "game/flow/qte/MomentQTE.h"

class CCutsceneMomentQTE : public CMomentQTE {
public:
    void Init(CEntity* pOwner, CProps* pParams) override;
    void Succeed() override;
    void Fail() override;
};
