// A small fake world for the quick-time-event tests: the player's attack and
// life, the GUI elements of the QTE screen and the HUD behind the seams, the
// cutscene queue, slow motion, the pad-observer registry, the focused device
// and script callbacks. The owner "Hero" has a real animation component (a
// class whose actions run 1000 frames, each telling its start) and a real
// input component.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/flow/qte/QTE.h"
#include "game/flow/qte/QTEManager.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/hud/HUD.h"
#include "gui/widgets/ProgressBar.h"
#include "gui/widgets/Sprite.h"
#include "tests/support/gui/TestGUI.h"

class CCharClass;
class CPlayerLifeComponent;

// Where the QTE put a GUI element: its absolute position and size as a script
// would set them, where the QTE placed it, with which anchor kinds.
template <class TBase>
class TFakePlacement : public TBase {
public:
    bool Enabled() const { return this->GetLocal().m_bEnabled; }
    void Place(float fX, float fY) { this->SetPosition(0, 0, base::math::CVector2D(fX, fY)); }
    void Size(float fW, float fH) { this->SetSize(base::math::CVector2D(fW, fH)); }
    float PlacedX() const { return this->GetLocal().m_transform.m_fX; }
    float PlacedY() const { return this->GetLocal().m_transform.m_fY; }
    int32_t AnchorX() const { return this->GetLocal().m_transform.m_iAnchorKindX; }
    int32_t AnchorY() const { return this->GetLocal().m_transform.m_iAnchorKindY; }
    // Moved from the origin at all.
    bool IsPlaced() const { return PlacedX() != 0.0f || PlacedY() != 0.0f; }
};

// A GUI element of the real GUI: its type bits (EQTEDisplayType as 1 << type)
// for the classes not built yet, what their seams set, and its updates.
class SFakeElement : public TFakePlacement<GUI::CDisplayObjectContainer> {
public:
    void Update(float fDt) override {
        ++iUpdates;
        GUI::CDisplayObjectContainer::Update(fDt);
    }
    void OnRelease() override;
    // The state asked for, whether or not a skin gave the element states.
    void SetState(const base::global::CRntString& sName, bool bRecursive, bool bForce) override {
        sState = sName.CStr();
        GUI::CDisplayObjectContainer::SetState(sName, bRecursive, bForce);
    }

    uint32_t uTypes = 0;
    std::string sState;
    int32_t iUpdates = 0;
};

// A sprite part of the QTE screen: a real sprite sized by the test (no autosize).
class SFakeSprite : public TFakePlacement<GUI::CSprite> {
public:
    bool IsAdditive() const { return GetBlendModeValue() == GUI::CSprite::E_BLEND_ADDITIVE; }
};

struct SFakeQTEWorld {
    // The actions the owner's animation started, by name.
    std::vector<std::string> actions;
    // Slow motion scales asked for.
    std::vector<float> slomo;
    // GUI: the real one; elements by path from its root.
    test::CTestGUI gui;
    bool bScreenCreated = false;
    bool bScreenDestroyed = false;
    // The focused device's name.
    std::string sFocusedDevice = "Pad";
    // Pad observers registered now.
    std::vector<SPadObserverData*> observers;

    // The live element at the path, or null.
    SFakeElement* Element(const std::string& sPath) { return dynamic_cast<SFakeElement*>(gui.Find(sPath)); }
    SFakeSprite* Sprite(const std::string& sPath) { return dynamic_cast<SFakeSprite*>(gui.Find(sPath)); }
    GUI::CProgressBar* Bar(const std::string& sPath) { return dynamic_cast<GUI::CProgressBar*>(gui.Find(sPath)); }
    // The real HUD under the root.
    GUI::CHUD* HUD() { return dynamic_cast<GUI::CHUD*>(gui.Find("HUD")); }
};

extern SFakeQTEWorld* g_pWorld;

// Installs the fake world, a player and a script state with recording callbacks
// ("Cb.Win", "Cb.Lose": each appends "<name>(<argument>)" to the calls).
class QTETest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The manager, made with the fake GUI.
    CQTEManager* Manager();
    // Starts a QTE of the kind with the current parameters.
    void Start(int32_t iID);
    // Queues a pad event for the manager's observer.
    void Event(uint32_t uButton, int32_t iKind, float fValue = 0.0f);
    // Puts the owner's current action at the frame, with the events up to it fired.
    void AtFrame(int32_t iFrame);
    // The owner's action of the name, started at time 0; nothing is recorded.
    void OwnerOn(const char* szAction);
    CAnimationComponent* Anim() { return m_pAnim; }
    CInputComponent* Input() { return m_pInput; }
    // One manager update.
    void Frame(float fDt = 1.0f / 30.0f) { Manager()->Update(fDt); }
    // The cutscene player's current cutscene, then the one queued after it.
    std::vector<std::string> Cutscenes();
    // Forgets them (a new cutscene player).
    void ClearCutscenes();
    // The script calls so far, joined by ";".
    std::string Calls();
    // The running QTE, or null.
    CQTE* Current() { return Manager()->GetCurrent(); }

    SFakeQTEWorld m_world;
    // Outlives the owner, whose actions point into it.
    struct SClassHolder {
        ~SClassHolder();
        CCharClass* pClass = nullptr;
    } m_class;
    CEntity m_owner{base::global::CRntString("Hero")};
    CAnimationComponent* m_pAnim = nullptr;
    CInputComponent* m_pInput = nullptr;
    CEntity m_player{base::global::CRntString("Player")};
    // The player's life (maximum and life 100).
    CPlayerLifeComponent* m_pPlayerLife = nullptr;
    // The player's attack, whose combat mode the life drain locks.
    CPlayerAttackComponent* m_pPlayerAttack = nullptr;
    CProps m_params;
};
