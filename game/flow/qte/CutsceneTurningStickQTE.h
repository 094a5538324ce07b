// CCutsceneTurningStickQTE: keep the stick deflected in every frame of the
// window while its icon ("QTE.TurningStick") turns; passing "End Frame"
// succeeds. With the keyboard in focus the stick is never tested and the
// icon never shown.
#pragma once

#include "game/flow/qte/QTE.h"

class CCutsceneTurningStickQTE : public CQTE {
public:
    void Init(CEntity* pOwner, CProps* pParams) override;
    // Keeps the stick values.
    void OnStick(float fX, float fY) override;
    // The deflection test, the turning icon and its hiding.
    void Update(float fDt) override;
    void Succeed() override;
    void Fail() override;

    float GetTurnTime() const { return m_fTurnTime; }

private:
    // Turns and places the icon's "Stick" child.
    void ShowTurningStick(float fDt);
    void HideTurningStick();

    int32_t m_iShowFrame = 0;
    float m_fTurnTime = 0.0f;
    float m_fStickX = 0.0f;
    float m_fStickY = 0.0f;
    // The point the deflection is measured from; never changed.
    float m_fRestX = 0.0f;
    float m_fRestY = 0.0f;
};
