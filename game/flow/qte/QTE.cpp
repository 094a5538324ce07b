// CQTE: the shared steps of the quick-time events.
#include "game/flow/qte/QTE.h"

#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/qte/QTEManager.h"
#include "game/world/charclass/CharClassAnim.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;

// Supplies the steps from which the quick-time events are built. Init-time readers take values
// from the parameters and keep the defaults for absent ones; per-frame helpers turn the owner's
// animation time into a frame, swing the animation between two frames and blink the button icon.
// Outcome helpers request an action, call a script or queue a cutscene. The owner is held weakly,
// so the helpers look it up again on each call and do nothing or report false once it is gone. The
// blink states below are static and outlive the single event.
CQTE::SBlinkFamily CQTE::s_LifeLeakerBlink;
CQTE::SBlinkFamily CQTE::s_ResistanceInstantBlink;
CQTE::SBlinkFamily CQTE::s_ResistanceBlink;
CQTE::SBlinkFamily CQTE::s_ProgressiveBlink;

namespace {

// Frames of animations and QTEs count at this rate.
constexpr float kFramesPerSecond = 30.0f;

}  // namespace

void CQTE::ResetBlinkFamilies() {
    s_LifeLeakerBlink = SBlinkFamily();
    s_ResistanceInstantBlink = SBlinkFamily();
    s_ResistanceBlink = SBlinkFamily();
    s_ProgressiveBlink = SBlinkFamily();
}

// Hides all the icons, not just this event's button, so an old QTE has to be deleted before the
// next one shows its own.
CQTE::~CQTE() {
    // The manager may be gone at shut-down; creating it here would be wrong.
    if (CQTEManager* pManager = CQTEManager::GetInstancePtr()) pManager->HideButtons();
}

void CQTE::SetOwner(CEntity* pOwner) { m_wpOwner.Assign(pOwner != nullptr ? pOwner->GetWeakRefTarget() : nullptr); }

// Each known letter has its own bit; 'L' and 'R' do not follow letter order, so the value cannot
// be computed from a position.
int32_t CQTE::InputActionOf(char cLetter) {
    switch (cLetter) {
        case 'a': return 1;
        case 'b': return 2;
        case 'x': return 4;
        case 'y': return 8;
        case 'L': return 32;
        case 'R': return 16;
        default: return 0;
    }
}

void CQTE::BlockOwnerInput(float fSeconds) {
    CEntity* pOwner = GetOwner();
    CComponent* pComponent = pOwner != nullptr ? pOwner->GetCachedComponent(E_CACHED_INPUT) : nullptr;
    // The type test guards the static_cast below; an owner without an input component is left
    // alone.
    if (!CTypedObject::IsA(pComponent, CInputComponent::GetStaticType())) return;
    const EInputAction eAction = static_cast<EInputAction>(InputActionOf(m_cButton));
    static_cast<CInputComponent*>(pComponent)->BlockInput(&eAction, 1, fSeconds, false, false, true);
}

void CQTE::ReadInt(CProps* pParams, const CRntString& sName, int32_t& iOut) {
    if (pParams != nullptr) pParams->GetInt(sName, iOut, false);
}

void CQTE::ReadFloat(CProps* pParams, const CRntString& sName, float& fOut) {
    if (pParams != nullptr) pParams->GetFloat(sName, fOut, false);
}

void CQTE::ReadBool(CProps* pParams, const CRntString& sName, bool& bOut) {
    if (pParams != nullptr) pParams->GetBool(sName, bOut, false);
}

// Only the space character is dropped: "Open Door" becomes "OpenDoor", while a tab would stay. An
// absent value returns before the text is touched.
void CQTE::ReadString(CProps* pParams, const CRntString& sName, CRntString& sOut, bool bNoBlanks) {
    if (pParams == nullptr || !pParams->GetString(sName, sOut, false) || !bNoBlanks) return;
    const char* pText = sOut.CStr();
    // The text is built in a separate buffer because pText points into sOut, which is overwritten
    // only at the end. The loop stops one short of the slot size to leave room for the terminator.
    char aBuffer[CProps::kStringSlot];
    int32_t iLength = 0;
    for (; *pText != '\0' && iLength < static_cast<int32_t>(CProps::kStringSlot) - 1; ++pText)
        if (*pText != ' ') aBuffer[iLength++] = *pText;
    aBuffer[iLength] = '\0';
    sOut = aBuffer;
}

void CQTE::ReadButton(CProps* pParams, int32_t iRandomCount) {
    int32_t iButton = 0;
    // Without the parameter both the button and the manager's last letter keep their values.
    if (pParams == nullptr || !pParams->GetInt(CGlobalRntStringsMng::GetInstance()->m_sButton, iButton, false)) return;
    CQTEManager* pManager = CQTEManager::GetInstance();
    static constexpr char kLetters[] = {'a', 'b', 'x', 'y', 'L', 'R'};
    // With iRandomCount 4 the draw is among a, b, x and y; a fixed value of 3 gives kLetters[2],
    // 'x'.
    if (iButton == 0) m_cButton = pManager != nullptr ? pManager->PickRandomButton(iRandomCount) : 'a';
    else if (iButton >= 1 && iButton <= 6) m_cButton = kLetters[iButton - 1];
    else m_cButton = ' ';
    // Fixed buttons are recorded too, so the next random draw also differs from them.
    if (pManager != nullptr) pManager->SetLastLetter(m_cButton);
}

// Call it after all other parameters are read, since Succeed is virtual and uses them. The result
// comes from a local, so it holds even if a script run by Succeed has deleted this event.
bool CQTE::ReadIgnoreQTE(CProps* pParams) {
    bool bIgnore = true;
    ReadBool(pParams, CGlobalRntStringsMng::GetInstance()->m_sIgnore_QTE, bIgnore);
    if (bIgnore) Succeed();
    return bIgnore;
}

CAnimationComponent* CQTE::GetOwnerAnimation() const {
    CEntity* pOwner = GetOwner();
    CComponent* pComponent = pOwner != nullptr ? pOwner->GetCachedComponent(E_CACHED_ANIMATION) : nullptr;
    return CTypedObject::IsA(pComponent, CAnimationComponent::GetStaticType())
               ? static_cast<CAnimationComponent*>(pComponent)
               : nullptr;
}

bool CQTE::GetActionTime(float& fTime, int32_t& iFrameCount) const {
    const CAnimationComponent* pAnimation = GetOwnerAnimation();
    if (pAnimation == nullptr) return false;
    fTime = pAnimation->GetTime();
    const CAction* pAction = pAnimation->GetCurrentAction();
    // No action still counts as success, with a count of 0; GetCurrentFrame then yields frame -1.
    iFrameCount = pAction != nullptr && pAction->m_pDefinition != nullptr ? pAction->m_pDefinition->m_iFrameCount : 0;
    return true;
}

bool CQTE::HasAnimation() const { return GetOwnerAnimation() != nullptr; }

bool CQTE::GetCurrentFrame(int32_t& iFrame) const {
    float fTime = 0.0f;
    int32_t iCount = 0;
    if (!GetActionTime(fTime, iCount)) return false;
    // Clamp before the cast: a huge time must not overflow the integer.
    const float fFrames = fTime * kFramesPerSecond;
    // 2147483520 is the largest float below 2^31. At 30 frames per second 1.5 seconds gives frame
    // 45, which the next line cuts to 39 for a 40-frame action.
    iFrame = fFrames >= 2147483520.0f ? 2147483520 : static_cast<int32_t>(fFrames);
    if (iFrame > iCount - 1) iFrame = iCount - 1;
    return true;
}

// bLooping is true while the animation runs backwards. The bounds must be passed, not just
// reached: with frames 20 to 40 it turns back at 41 and forward again at 19. The flag is written
// only at a turn.
void CQTE::UpdateLoopSection(int32_t iFrame, bool& bLooping) {
    if (bLooping && iFrame < m_iStartFrame) {
        SetReverse(false);
        bLooping = false;
    }
    if (!bLooping && iFrame > m_iEndFrame) {
        SetReverse(true);
        bLooping = true;
    }
}

void CQTE::JumpToFrame(int32_t iFrame) {
    if (CAnimationComponent* pAnimation = GetOwnerAnimation())
        pAnimation->JumpToTime(static_cast<float>(iFrame) / kFramesPerSecond);
}

void CQTE::SetReverse(bool bReverse) {
    if (CAnimationComponent* pAnimation = GetOwnerAnimation()) pAnimation->m_bBackwards = bReverse;
}

void CQTE::RequestAction(const CRntString& sAction) {
    if (CAnimationComponent* pAnimation = GetOwnerAnimation()) pAnimation->SetAction(sAction, true, false, true);
}

void CQTE::CallScript(const CRntString& sFunction, bool bWithOwnerName) {
    if (sFunction.IsEmpty()) return;
    if (bWithOwnerName) {
        CEntity* pOwner = GetOwner();
        // A dead owner is passed as an empty name, so the script still receives its one argument.
        CallLuaFunction(sFunction.CStr(), "s", pOwner != nullptr ? pOwner->GetName().CStr() : "");
    } else {
        CallLuaFunction(sFunction.CStr(), "");
    }
}

void CQTE::CutsceneOutcome(const CRntString& sCutscene) {
    // Set before the tests, so the event ends even when there is no cutscene to play.
    m_bFinished = true;
    if (GetOwner() == nullptr || sCutscene.IsEmpty()) return;
    if (CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstance()) pPlayer->QueueCutscene(sCutscene);
}

// The timer starts at 0.25, so with a threshold up to that the first step that adds time shows the
// button at once. Time beyond the threshold is dropped at each switch, and the phase advances even
// without a manager.
void CQTE::Blink(SBlinkFamily& family, float fDt, float fThreshold, float fPressedTime) {
    family.fTimer += fDt;
    if (family.fTimer <= fThreshold) return;
    CQTEManager* pManager = CQTEManager::GetInstancePtr();
    if (family.bPhase) {
        // Starting at fPressedTime shortens this phase: with threshold 0.3 and pressed time 0.2,
        // "Pressed" lasts about 0.1 seconds and "Normal" about 0.3.
        family.fTimer = fPressedTime;
        if (pManager != nullptr) pManager->ShowButton(m_cButton, true);
        family.bPhase = false;
    } else {
        family.fTimer = 0.0f;
        if (pManager != nullptr) pManager->ShowButton(m_cButton, false);
        family.bPhase = true;
    }
}
