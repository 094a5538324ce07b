// CLifeLeakerQTE: hammer the button "Pushes To Win" times while the player's
// life drains; the drain fails the QTE rather than kill the player. Holds the
// player's combat mode locked and the HUD shown while it runs. Also the base
// of the cutscene variant.
#pragma once

#include "game/flow/qte/QTE.h"

class CLifeLeakerQTE : public CQTE {
public:
    void Init(CEntity* pOwner, CProps* pParams) override;
    // Combat lock, HUD, life bar, the drain, the loop section, the blink, the time limit.
    void Update(float fDt) override;
    // The button's releases count; enough of them succeed.
    void OnButtonReleased(char cLetter) override;
    void Succeed() override;
    void Fail() override;

    int32_t GetPresses() const { return m_iPresses; }

protected:
    // Reads the loop frames and the drain values.
    void InitLeak(CProps* pParams);
    // What Succeed and Fail share: the combat lock, the life bar, the reverse flag, the HUD.
    void End(const base::global::CRntString& sAction);

    base::global::CRntString m_sSuccessAction;
    base::global::CRntString m_sFailAction;
    float m_fElapsed = 0.0f;
    bool m_bLooping = false;
    int32_t m_iPresses = 0;
    int32_t m_iPushesToWin = 0;
    float m_fTimeToStartLeaking = 0.0f;
    float m_fDamageTimeStep = 0.0f;
    float m_fDamageForStep = 0.0f;
    float m_fLeakTimer = 0.0f;
    bool m_bLifeBarBlink = true;
    float m_fDuration = -1.0f;
};
