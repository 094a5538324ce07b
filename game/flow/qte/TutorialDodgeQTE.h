// CTutorialDodgeQTE: the dodge tutorial; holding 'L' with the stick pushed
// left (x <= -0.1, the value of the last OnStick) succeeds.
#pragma once

#include "game/flow/qte/TutorialBlockQTE.h"

class CTutorialDodgeQTE : public CTutorialBlockQTE {
public:
    // Keeps x; y is ignored.
    void OnStick(float fX, float fY) override;
    // 'L' with the stick pushed left succeeds; 'L' alone does nothing.
    void OnButtonHeld(char cLetter) override;

private:
    float m_fStickX = 0.0f;
};
