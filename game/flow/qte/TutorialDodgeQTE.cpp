// CTutorialDodgeQTE: the dodge tutorial's hold with the stick.
#include "game/flow/qte/TutorialDodgeQTE.h"

namespace {

// The stick counts as pushed left at or below this.
constexpr float kLeftThreshold = -0.1f;

}  // namespace

void CTutorialDodgeQTE::OnStick(float fX, float) { m_fStickX = fX; }

void CTutorialDodgeQTE::OnButtonHeld(char cLetter) {
    if (cLetter == 'L' && m_fStickX <= kLeftThreshold) Succeed();
}
