// CCutsceneLifeLeakerQTE: the life-drain press race of a cutscene, without a
// time limit, holding the HUD visible; its outcome is a cutscene.
#pragma once

#include "game/flow/qte/LifeLeakerQTE.h"

class CCutsceneLifeLeakerQTE : public CLifeLeakerQTE {
public:
    void Init(CEntity* pOwner, CProps* pParams) override;
    // Nothing once finished; else the HUD held visible and the drain's update.
    void Update(float fDt) override;
    void Succeed() override;
    void Fail() override;

private:
    void End(const base::global::CRntString& sCutscene);

    base::global::CRntString m_sSuccessCutscene;
    base::global::CRntString m_sFailCutscene;
};
