// CQTEManager: creation, per-frame driving and deletion of the quick-time
// events, and the icons of the QTE screen.
#include "game/flow/qte/QTEManager.h"

#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/flow/modes/ModeDisplay.h"
#include "game/flow/modes/ModeSupport.h"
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
#include "game/flow/qte/QTEDisplay.h"
#include "game/flow/qte/ResistanceInstantQTE.h"
#include "game/flow/qte/ResistanceQTE.h"
#include "game/flow/qte/SprintTutorialQTE.h"
#include "game/flow/qte/TutorialBlockQTE.h"
#include "game/flow/qte/TutorialCounterQTE.h"
#include "game/flow/qte/TutorialDodgeQTE.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/GUIManager.h"
#include "services/input/PadDefs.h"

using input::PadButtonBit;

// Owns the one running quick-time event and the screen with its button icons. StartQTE deletes the
// old event, creates one by number, initialises it and starts listening to the pad; Update then
// turns the collected pad events into letters, hands them to the event, and deletes it once it is
// finished. Scripts run by an event can re-enter the manager and replace that event, so m_pCurrent
// is compared again after such calls. The icons are held by reference and looked up through the
// screen. The assertion ties the header's mask to the pad buttons and axes handled here.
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
// Must equal the number of letters above. Their order matters as well: a draw of n uses the first
// n, so 4 leaves out 'L' and 'R'.
constexpr int32_t kNumRandomLetters = 6;

// Allocates through base::mem, so the event must be freed with base::mem::Delete, as
// ReleaseCurrent does.
template <class T>
CQTE* NewKind() {
    return base::mem::New<T>(base::mem::E_ALLOC_LOGIC);
}

}  // namespace

CQTEManager::CQTEManager() : m_PadObserver("QTEManager", kButtonMask) { CreateGUI(); }

CQTEManager::~CQTEManager() {
    // The event goes before the screen, because a QTE's destructor hides the icons.
    ReleaseCurrent();
    DestroyGUI();
}

// Expects exactly one button bit; a combination, a stick or a D-pad axis gives ' '.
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

// The numbers are the ones scripts pass to StartQTE, so changing one breaks the scripts that use
// it. The caller owns the result.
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
    // Runs before the enabled test, so a start request ends the running event even while the
    // manager is disabled.
    ReleaseCurrent();
    if (!m_bEnabled) return;
    // Scripts may ask for a kind that does not exist.
    CQTE* pQTE = CreateKind(iID);
    PROJECT_GUARD(pQTE != nullptr, "game");
    // Stored before Init so that a script called from there acts on this event, and the comparison
    // below can tell whether it was replaced.
    m_pCurrent = pQTE;
    pQTE->Init(pOwner, pParams);
    // A script called from Init may have replaced it.
    if (m_pCurrent != pQTE) return;
    // Also reached when Init has already finished the event; the next Update then skips the input
    // and deletes it.
    RegisterPadObserver();
}

void CQTEManager::Update(float fDt) {
    CQTE* pQTE = m_pCurrent;
    if (pQTE == nullptr) return;  // no event running
    if (!pQTE->IsFinished()) {
        float fX = 0.0f;
        float fY = 0.0f;
        // The count is capped so that the loop reads no more than kMaxEvents entries.
        const int32_t iCount = m_PadObserver.m_iEventCount < SPadObserverData::kMaxEvents
                                   ? m_PadObserver.m_iEventCount
                                   : SPadObserverData::kMaxEvents;
        for (int32_t i = 0; i < iCount; ++i) {
            const SPadEvent& event = m_PadObserver.m_aEvents[i];
            // The D-pad axes feed the same two values as the left stick but are never passed on as
            // buttons. For each axis the last event in the list wins, and an axis without an event
            // stays 0.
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
        // Clears the handled events so they are not delivered again next frame. The early return
        // above needs no such step, as ReleaseCurrent has already cleared the count.
        m_PadObserver.m_iEventCount = 0;
        pQTE->OnStick(fX, fY);
        if (m_pCurrent != pQTE) return;
        pQTE->Update(fDt);
        if (m_pCurrent != pQTE) return;
    }
    // Tested outside the block above, so an event that finishes during this frame is deleted in
    // the same frame, and one finished beforehand gets no more input.
    if (pQTE->IsFinished()) {
        pQTE->OnFinished();
        // OnFinished may itself start another event; that one must not be released here.
        if (m_pCurrent == pQTE) ReleaseCurrent();
    }
}

void CQTEManager::ReleaseCurrent() {
    CQTE* pQTE = m_pCurrent;
    // Cleared before the deletion, so that code reached from the destructor does not find a
    // half-destroyed event.
    m_pCurrent = nullptr;
    if (pQTE != nullptr) base::mem::Delete(pQTE);
    UnregisterPadObserver();
    // Drops leftover input, so the next event does not react to presses meant for this one.
    m_PadObserver.m_iEventCount = 0;
}

// Only sets the flag; the next Update calls OnFinished and deletes the event, which makes this
// usable from within the event's own calls.
void CQTEManager::FinishCurrentQTE() {
    if (m_pCurrent != nullptr) m_pCurrent->SetFinished(true);
}

void CQTEManager::RegisterPadObserver() {
    // Raises the delay to at least 1 and keeps a larger value.
    if (m_PadObserver.m_iDelay < 1) m_PadObserver.m_iDelay = 1;
    if (IPadObserverRegistry* pRegistry = GetPadObserverRegistry()) pRegistry->AddObserver(&m_PadObserver);
}

void CQTEManager::UnregisterPadObserver() {
    if (IPadObserverRegistry* pRegistry = GetPadObserverRegistry()) pRegistry->RemoveObserver(&m_PadObserver);
}

// The face-button letters and icon names are crossed: 'a' uses the element at E_BTN_B and 'b' the
// one at E_BTN_A, and 'x' and 'y' are swapped likewise. 'L' and 'R' match directly. Any other
// letter, such as ' ', has no icon.
GUI::CDisplayObject* CQTEManager::GetButtonElement(char cLetter) const {
    switch (cLetter) {
        case 'a': return m_aButtons[E_BTN_B].Get();
        case 'b': return m_aButtons[E_BTN_A].Get();
        case 'x': return m_aButtons[E_BTN_Y].Get();
        case 'y': return m_aButtons[E_BTN_X].Get();
        case 'L': return m_aButtons[E_BTN_L].Get();
        case 'R': return m_aButtons[E_BTN_R].Get();
        default: return nullptr;
    }
}

void CQTEManager::ShowButton(char cLetter, bool bPressed) {
    // The icons are children of the screen: they are gone with it.
    if (GetDisplay() == nullptr) return;
    SetButtonState(GetButtonElement(cLetter), bPressed);
}

void CQTEManager::SetButtonState(GUI::CDisplayObject* pElement, bool bPressed) {
    if (pElement == nullptr) return;  // the screen lacks the icon
    // Icons start out hidden, so showing a state also has to enable the element.
    pElement->SetEnabled(true);
    static const base::global::CRntString s_pressed("Pressed"), s_normal("Normal");
    pElement->SetState(bPressed ? s_pressed : s_normal, false, false);
    pElement->Update(0.0f);
}

void CQTEManager::HideButtons() {
    // ShowDisplay needs a real element, so icons that were not found or are gone are skipped.
    for (const GUI::CDisplayObjectRef& button : m_aButtons)
        if (GUI::CDisplayObject* pElement = button.Get()) ShowDisplay(pElement, false);
}

// Draws again until the letter differs from the last one. With iCount 4 and last letter 'b', a
// remainder of 1 is rejected and the result is 'a', 'x' or 'y'.
char CQTEManager::PickRandomButton(int32_t iCount) {
    // Fewer than two letters can never differ from the last one: no draw.
    if (iCount < 2) {
        m_cLastLetter = 'a';
        return 'a';
    }
    // Keeps the index inside kRandomLetters for larger requests.
    if (iCount > kNumRandomLetters) iCount = kNumRandomLetters;
    char cLetter = m_cLastLetter;
    while (cLetter == m_cLastLetter) cLetter = kRandomLetters[base::math::Rand() % iCount];
    // Remembered for the next draw; ReadButton stores its letter here as well.
    m_cLastLetter = cLetter;
    return cLetter;
}

// Without a live screen there is nothing to show or hide.
void CQTEManager::ShowGUI() {
    if (GUI::CDisplayObject* pDisplay = GetDisplay()) ShowDisplay(pDisplay, true);
}

void CQTEManager::HideGUI() {
    if (GUI::CDisplayObject* pDisplay = GetDisplay()) ShowDisplay(pDisplay, false);
}

void CQTEManager::CreateGUI() {
    m_display = modes::CreateScriptDisplay("QTE", "gui/scripts/qte.lua", nullptr);
    // Needs the screen made just above, since the icons are its children. If creation failed, the
    // references stay empty and the later show and hide calls do nothing.
    FindButtons();
    // Made on the first event, mid-game: the root draws what it holds only once refreshed.
    if (m_display.Get() != nullptr) GUI::CGUIManager::GetInstance()->RefreshRoot();
}

void CQTEManager::FindButtons() {
    GUI::CDisplayObject* pDisplay = GetDisplay();
    // Slot i takes the name at index i, so kButtonNames must keep the order of the E_BTN_ values
    // that GetButtonElement uses.
    for (int32_t i = 0; i < E_NUM_BUTTONS; ++i)
        m_aButtons[i] = GUI::CDisplayObjectRef(FindQTEDisplayChild(pDisplay, kButtonNames[i], E_QTE_DISPLAY_CONTAINER));
    // Leaves every icon hidden until an event shows its own button.
    HideButtons();
}

void CQTEManager::ReleaseButtons() {
    for (GUI::CDisplayObjectRef& button : m_aButtons) button.Reset();
}

void CQTEManager::DestroyGUI() {
    // The icon references are dropped before the screen that holds the icons is deleted.
    ReleaseButtons();
    modes::DeleteDisplay(m_display);
}
