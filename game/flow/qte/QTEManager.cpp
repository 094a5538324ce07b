// CQTEManager: creation, per-frame driving and deletion of the quick-time
// events, and the icons of the QTE screen.
#include "game/flow/qte/QTEManager.h"

#include "app/input/PadDefs.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/flow/qte/CircularQTE.h"
#include "game/flow/qte/CutsceneLifeLeakerQTE.h"
#include "game/flow/qte/CutsceneMantainQTE.h"
#include "game/flow/qte/CutsceneMomentQTE.h"
#include "game/flow/qte/CutsceneProgressiveQTE.h"
#include "game/flow/qte/CutsceneResistanceQTE.h"
#include "game/flow/qte/CutsceneTurningStickQTE.h"
#include "game/flow/qte/EQTEDisplayType.h"
#include "game/flow/qte/LifeLeakerQTE.h"
#include "game/flow/qte/MomentQTE.h"
#include "game/flow/qte/QTE.h"
#include "game/flow/qte/ResistanceInstantQTE.h"
#include "game/flow/qte/ResistanceQTE.h"
#include "game/flow/qte/SprintTutorialQTE.h"
#include "game/flow/qte/TutorialBlockQTE.h"
#include "game/flow/qte/TutorialCounterQTE.h"
#include "game/flow/qte/TutorialDodgeQTE.h"
#include "gui/SGuiSeams.h"

using input::PadButtonBit;

static_assert(CQTEManager::kButtonMask == (PadButtonBit(input::E_PAD_CIRCLE) | PadButtonBit(input::E_PAD_CROSS) |
                                           PadButtonBit(input::E_PAD_TRIANGLE) | PadButtonBit(input::E_PAD_SQUARE) |
                                           PadButtonBit(input::E_PAD_R2) | PadButtonBit(input::E_PAD_L2) |
                                           PadButtonBit(input::E_PAD_LSTICK_X) | PadButtonBit(input::E_PAD_LSTICK_Y) |
                                           PadButtonBit(input::E_PAD_DPAD_X) | PadButtonBit(input::E_PAD_DPAD_Y)),
              "the QTE pad mask");

namespace {

// The icon names of the QTE screen, in element order.
constexpr const char* kButtonNames[CQTEManager::E_NUM_BUTTONS] = {"Btn_A", "Btn_B", "Btn_X", "Btn_Y", "Btn_L", "Btn_R"};
// The letters PickRandomButton chooses from.
constexpr char kRandomLetters[] = {'a', 'b', 'x', 'y', 'L', 'R'};
constexpr int32_t kNumRandomLetters = 6;

template <class T>
CQTE* NewKind() {
    return base::mem::New<T>(base::mem::E_ALLOC_LOGIC);
}

}  // namespace

CQTEManager::CQTEManager() : m_PadObserver("QTEManager", kButtonMask) { CreateGUI(); }

CQTEManager::~CQTEManager() {
    ReleaseCurrent();
    DestroyGUI();
}

char CQTEManager::LetterOfButton(uint32_t uButton) {
    switch (uButton) {
        case PadButtonBit(input::E_PAD_CIRCLE): return 'a';
        case PadButtonBit(input::E_PAD_CROSS): return 'b';
        case PadButtonBit(input::E_PAD_TRIANGLE): return 'x';
        case PadButtonBit(input::E_PAD_SQUARE): return 'y';
        case PadButtonBit(input::E_PAD_L2): return 'L';
        case PadButtonBit(input::E_PAD_R2): return 'R';
        default: return ' ';
    }
}

CQTE* CQTEManager::CreateKind(int32_t iID) {
    switch (iID) {
        case 26: return NewKind<CCircularQTE>();
        case 36: return NewKind<CResistanceQTE>();
        case 39: return NewKind<CCutsceneResistanceQTE>();
        case 41: return NewKind<CCutsceneProgressiveQTE>();
        case 46: return NewKind<CCutsceneMantainQTE>();
        case 47: return NewKind<CCutsceneMomentQTE>();
        case 65: return NewKind<CMomentQTE>();
        case 97: return NewKind<CResistanceInstantQTE>();
        case 133: return NewKind<CLifeLeakerQTE>();
        case 134: return NewKind<CCutsceneLifeLeakerQTE>();
        case 168: return NewKind<CCutsceneTurningStickQTE>();
        case 200: return NewKind<CTutorialBlockQTE>();
        case 201: return NewKind<CTutorialDodgeQTE>();
        case 226: return NewKind<CTutorialCounterQTE>();
        case 229: return NewKind<CSprintTutorialQTE>();
        default: return nullptr;
    }
}

void CQTEManager::StartQTE(int32_t iID, CEntity* pOwner, CProps* pParams) {
    ReleaseCurrent();
    if (!m_bEnabled) return;
    CQTE* pQTE = CreateKind(iID);
    if (pQTE == nullptr) return;
    m_pCurrent = pQTE;
    pQTE->Init(pOwner, pParams);
    // A script called from Init may have replaced it.
    if (m_pCurrent != pQTE) return;
    RegisterPadObserver();
}

void CQTEManager::Update(float fDt) {
    CQTE* pQTE = m_pCurrent;
    if (pQTE == nullptr) return;
    if (!pQTE->IsFinished()) {
        float fX = 0.0f;
        float fY = 0.0f;
        const int32_t iCount = m_PadObserver.m_iEventCount < SPadObserverData::kMaxEvents
                                   ? m_PadObserver.m_iEventCount
                                   : SPadObserverData::kMaxEvents;
        for (int32_t i = 0; i < iCount; ++i) {
            const SPadEvent& event = m_PadObserver.m_aEvents[i];
            if (event.m_uButton == PadButtonBit(input::E_PAD_DPAD_X)) {
                fX = event.m_fValue;
                continue;
            }
            if (event.m_uButton == PadButtonBit(input::E_PAD_DPAD_Y)) {
                fY = event.m_fValue;
                continue;
            }
            if (event.m_uButton == PadButtonBit(input::E_PAD_LSTICK_X)) fX = event.m_fValue;
            if (event.m_uButton == PadButtonBit(input::E_PAD_LSTICK_Y)) fY = event.m_fValue;
            const char cLetter = LetterOfButton(event.m_uButton);
            switch (event.m_iKind) {
                case E_PAD_EVENT_PRESSED: pQTE->OnButtonPressed(cLetter); break;
                case E_PAD_EVENT_HELD: pQTE->OnButtonHeld(cLetter); break;
                case E_PAD_EVENT_RELEASED: pQTE->OnButtonReleased(cLetter); break;
                default: break;
            }
            // A script called by the QTE may have replaced or released it: the old one is gone.
            if (m_pCurrent != pQTE) return;
        }
        m_PadObserver.m_iEventCount = 0;
        pQTE->OnStick(fX, fY);
        if (m_pCurrent != pQTE) return;
        pQTE->Update(fDt);
        if (m_pCurrent != pQTE) return;
    }
    if (pQTE->IsFinished()) {
        pQTE->OnFinished();
        if (m_pCurrent == pQTE) ReleaseCurrent();
    }
}

void CQTEManager::ReleaseCurrent() {
    CQTE* pQTE = m_pCurrent;
    m_pCurrent = nullptr;
    if (pQTE != nullptr) base::mem::Delete(pQTE);
    UnregisterPadObserver();
    m_PadObserver.m_iEventCount = 0;
}

void CQTEManager::FinishCurrentQTE() {
    if (m_pCurrent != nullptr) m_pCurrent->SetFinished(true);
}

void CQTEManager::RegisterPadObserver() {
    if (m_PadObserver.m_iDelay < 1) m_PadObserver.m_iDelay = 1;
    if (IPadObserverRegistry* pRegistry = GetPadObserverRegistry()) pRegistry->AddObserver(&m_PadObserver);
}

void CQTEManager::UnregisterPadObserver() {
    if (IPadObserverRegistry* pRegistry = GetPadObserverRegistry()) pRegistry->RemoveObserver(&m_PadObserver);
}

void* CQTEManager::GetButtonElement(char cLetter) const {
    switch (cLetter) {
        case 'a': return m_apButtons[E_BTN_B];
        case 'b': return m_apButtons[E_BTN_A];
        case 'x': return m_apButtons[E_BTN_Y];
        case 'y': return m_apButtons[E_BTN_X];
        case 'L': return m_apButtons[E_BTN_L];
        case 'R': return m_apButtons[E_BTN_R];
        default: return nullptr;
    }
}

void CQTEManager::ShowButton(char cLetter, bool bPressed) {
    // The icons are children of the screen: they are gone with it.
    if (GetDisplay() == nullptr) return;
    SetButtonState(GetButtonElement(cLetter), bPressed);
}

void CQTEManager::SetButtonState(void* pElement, bool bPressed) {
    if (pElement == nullptr) return;
    if (g_GuiSeams.SetDisplayEnabled != nullptr) g_GuiSeams.SetDisplayEnabled(pElement, true);
    if (g_GuiSeams.SetDisplayState != nullptr) g_GuiSeams.SetDisplayState(pElement, bPressed ? "Pressed" : "Normal");
    if (g_GuiSeams.UpdateDisplay != nullptr) g_GuiSeams.UpdateDisplay(pElement, 0.0f);
}

void CQTEManager::HideButtons() {
    if (GetDisplay() == nullptr) return;
    for (void* pElement : m_apButtons) {
        if (pElement == nullptr) continue;
        if (g_GuiSeams.SetDisplayEnabled != nullptr) g_GuiSeams.SetDisplayEnabled(pElement, false);
        if (g_GuiSeams.UpdateDisplay != nullptr) g_GuiSeams.UpdateDisplay(pElement, 0.0f);
    }
}

char CQTEManager::PickRandomButton(int32_t iCount) {
    // Fewer than two letters can never differ from the last one: no draw.
    if (iCount < 2) {
        m_cLastLetter = 'a';
        return 'a';
    }
    if (iCount > kNumRandomLetters) iCount = kNumRandomLetters;
    char cLetter = m_cLastLetter;
    while (cLetter == m_cLastLetter) cLetter = kRandomLetters[base::math::Rand() % iCount];
    m_cLastLetter = cLetter;
    return cLetter;
}

void* CQTEManager::GetDisplay() const {
    if (m_pDisplay == nullptr) return nullptr;
    if (g_GuiSeams.IsDisplayAlive != nullptr && !g_GuiSeams.IsDisplayAlive(m_pDisplay)) return nullptr;
    return m_pDisplay;
}

void CQTEManager::ShowGUI() {
    void* pDisplay = GetDisplay();
    if (pDisplay == nullptr) return;
    if (g_GuiSeams.SetDisplayEnabled != nullptr) g_GuiSeams.SetDisplayEnabled(pDisplay, true);
    if (g_GuiSeams.UpdateDisplay != nullptr) g_GuiSeams.UpdateDisplay(pDisplay, 0.0f);
}

void CQTEManager::HideGUI() {
    void* pDisplay = GetDisplay();
    if (pDisplay == nullptr) return;
    if (g_GuiSeams.SetDisplayEnabled != nullptr) g_GuiSeams.SetDisplayEnabled(pDisplay, false);
    if (g_GuiSeams.UpdateDisplay != nullptr) g_GuiSeams.UpdateDisplay(pDisplay, 0.0f);
}

void CQTEManager::CreateGUI() {
    m_pDisplay = g_GuiSeams.CreateQTEScreen != nullptr ? g_GuiSeams.CreateQTEScreen() : nullptr;
    FindButtons();
}

void CQTEManager::FindButtons() {
    void* pDisplay = GetDisplay();
    for (int32_t i = 0; i < E_NUM_BUTTONS; ++i)
        m_apButtons[i] = pDisplay != nullptr && g_GuiSeams.FindDisplayChild != nullptr
                             ? g_GuiSeams.FindDisplayChild(pDisplay, kButtonNames[i], E_QTE_DISPLAY_CONTAINER)
                             : nullptr;
    HideButtons();
}

void CQTEManager::ReleaseButtons() {
    for (void*& pElement : m_apButtons) pElement = nullptr;
}

void CQTEManager::DestroyGUI() {
    ReleaseButtons();
    void* pDisplay = GetDisplay();
    if (pDisplay != nullptr && g_GuiSeams.DestroyQTEScreen != nullptr) g_GuiSeams.DestroyQTEScreen(pDisplay);
    m_pDisplay = nullptr;
}
