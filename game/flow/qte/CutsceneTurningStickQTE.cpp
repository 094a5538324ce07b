// CCutsceneTurningStickQTE: the turned stick of a cutscene.
#include "game/flow/qte/CutsceneTurningStickQTE.h"

#include <cmath>
#include <cstring>

#include "base/keys/GlobalRntStringsMng.h"
#include "game/flow/qte/EQTEDisplayType.h"
#include "game/flow/qte/QTEDisplay.h"
#include "game/flow/qte/QTEManager.h"
#include "gui/core/DisplayObject.h"
#include "gui/widgets/Sprite.h"
#include "services/input/InputManager.h"

using base::global::CGlobalRntStringsMng;

namespace {

// Tests the stick's deflection frame by frame and moves an icon to match the requested motion.
// OnStick keeps the latest values; Update measures them against the rest point, settles the
// outcome and then shows or hides the icon. With the keyboard in focus the test is skipped, so the
// event runs on to its end frame and succeeds.
constexpr const char* kTurningStick = "QTE.TurningStick";
// One turn a second, clockwise on screen.
constexpr float kTurnRate = -6.2831855f;
constexpr float kStickRadius = 0.01f;
constexpr float kStickSizeShift = 0.35f;

// A missing pad or device name counts as no keyboard, so the stick is tested in that case.
bool IsKeyboardFocused() {
    const input::IPad* pPad = input::CInputManager::GetInstance()->GetPad();
    if (pPad == nullptr) return false;  // no pad yet
    const char* szName = pPad->GetDeviceName(input::kDeviceFocused);
    return szName != nullptr && std::strcmp(szName, "Keyboard") == 0;
}

GUI::CDisplayObject* Child(GUI::CDisplayObject* pContainer, const char* szName, int32_t iType) {
    return FindQTEDisplayChild(pContainer, szName, iType);
}

bool Position(GUI::CDisplayObject* pDisplay, float& fX, float& fY) { return GetPosition(pDisplay, fX, fY); }

}  // namespace

void CCutsceneTurningStickQTE::Init(CEntity* pOwner, CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    SetOwner(pOwner);
    ReadInt(pParams, pKeys->m_sIni_Frame, m_iStartFrame);
    ReadInt(pParams, pKeys->m_sEnd_Frame, m_iEndFrame);
    ReadInt(pParams, pKeys->m_sShow_Frame, m_iShowFrame);
    ReadString(pParams, pKeys->m_sSuccess_Cutscene, m_sSuccessName, true);
    ReadString(pParams, pKeys->m_sFail_Cutscene, m_sFailName, true);
    // The letter is fixed here instead of being read with ReadButton, and the manager is given the
    // same one.
    m_cButton = 'R';
    CQTEManager::GetInstance()->SetLastLetter('R');
    ReadIgnoreQTE(pParams);
}

void CCutsceneTurningStickQTE::OnStick(float fX, float fY) {
    m_fStickX = fX;
    m_fStickY = fY;
}

void CCutsceneTurningStickQTE::Update(float fDt) {
    int32_t iFrame = 0;
    if (!GetCurrentFrame(iFrame)) return;
    const bool bKeyboard = IsKeyboardFocused();
    bool bShow = !bKeyboard;
    // The end is tested first, so past the end frame the stick's position no longer matters.
    if (iFrame > m_iEndFrame) {
        Succeed();
    } else if (!bKeyboard && iFrame > m_iStartFrame) {
        const float fDX = m_fRestX - m_fStickX;
        const float fDY = m_fRestY - m_fStickY;
        // The stick must move at least the frame's time step away from rest in every frame.
        if (fDt > std::sqrt(fDX * fDX + fDY * fDY)) Fail();
    }
    if (bShow && (iFrame > m_iShowFrame || iFrame > m_iStartFrame)) ShowTurningStick(fDt);
    // Comes after the show call, so an outcome above that set m_bFinished hides the icon in the
    // same frame.
    if (m_bFinished || bKeyboard) HideTurningStick();
}

void CCutsceneTurningStickQTE::ShowTurningStick(float fDt) {
    m_fTurnTime += fDt;
    // The GUI may lack the screen or its parts.
    GUI::CDisplayObject* pContainer = FindDisplayObjectContainer(kTurningStick);
    if (pContainer == nullptr) return;  // see above
    pContainer->SetEnabled(true);
    GUI::CDisplayObject* pAura = Child(pContainer, "Aura", E_QTE_DISPLAY_SPRITE);
    float fX = 0.0f;
    float fY = 0.0f;
    if (pAura == nullptr) return;  // the screen may lack its aura
    static_cast<GUI::CSprite*>(pAura)->SetBlendModeValue(GUI::CSprite::E_BLEND_ADDITIVE);
    if (!Position(pAura, fX, fY)) return;
    float fW = 0.0f;
    float fH = 0.0f;
    GUI::CDisplayObject* pBackground = Child(pContainer, "Background", E_QTE_DISPLAY_SPRITE);
    float fBX = 0.0f;
    float fBY = 0.0f;
    if (Position(pBackground, fBX, fBY) && GetScaledSize(pBackground, fW, fH)) {
        // Turns the aura's position into an offset from the background plus half the background's
        // size: aura 0.45, background 0.40 and width 0.2 give 0.15. If the background cannot be
        // measured, the aura's own position is used.
        fX = fX - fBX + fW * 0.5f;
        fY = fY - fBY + fH * 0.5f;
    }
    GUI::CDisplayObject* pStick = Child(pContainer, "Stick", E_QTE_DISPLAY_ANY);
    if (pStick == nullptr || !GetScaledSize(pStick, fW, fH)) return;
    const float fAngle = kTurnRate * m_fTurnTime;
    // The angle comes from the total turn time, so no error builds up between frames. After 0.25 s
    // the circular offset is (0, -0.01); 35% of the stick's size is taken off besides.
    fX = fX - fW * kStickSizeShift + kStickRadius * std::cos(fAngle);
    fY = fY - fH * kStickSizeShift + kStickRadius * std::sin(fAngle);
    SetPosition(pStick, fX, fY, 0, 0);
}

void CCutsceneTurningStickQTE::HideTurningStick() {
    // Cleared on every hidden frame, so the next showing starts again from angle zero.
    m_fTurnTime = 0.0f;
    if (GUI::CDisplayObject* pContainer = FindDisplayObjectContainer(kTurningStick)) pContainer->SetEnabled(false);
}

void CCutsceneTurningStickQTE::Succeed() { CutsceneOutcome(m_sSuccessName); }

void CCutsceneTurningStickQTE::Fail() { CutsceneOutcome(m_sFailName); }
