// The HUD: its automatic switching, the two fade channels and the overlap check.
#include "gui/hud/HUD.h"

#include "engine/facade/Engine.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "gui/core/DisplayTransform.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/core/ScriptMethodTable.h"
#include "gui/core/StackLayout.h"
#include "gui/core/Stage.h"

using base::global::CRntString;
using base::math::CVector2D;
using base::math::CVector3D;

namespace GUI {

// Decides on each update whether the HUD is enabled, and fades two channels, the player area and
// the info stack, by overriding the blend of their stages. At intervals CheckOverlaps projects
// entities to the screen and picks new fade states; UpdateFades then moves the opacities toward
// them on the following updates. Scripts can lock the enabled state, switch to trailer mode or
// name further entities to test. The attack component's combat state switches the player area on
// and off.
DEFINE_TYPE(CHUD) {}

namespace {

// The player area: two rectangles from the top-left corner, in fractions of the slot.
constexpr float kPlayerAreaWideX = 0.35f;
constexpr float kPlayerAreaWideY = 0.153f;
// Narrower but taller than the first rectangle; together they cover an L shape.
constexpr float kPlayerAreaTallX = 0.142f;
constexpr float kPlayerAreaTallY = 0.243f;

CGameManager* Game() {
    // Tools and tests run the GUI without a game manager.
    return CGameManager::GetInstancePtr();
}

// The local point of the container on the screen, through its global placement.
CVector2D LocalToScreen(CDisplayObject* pObject, const CVector2D& vLocal) {
    // Composing a bare point with the container's global transform lets the whole placement of the
    // container act on it.
    SDisplayTransform point;
    point.m_fX = vLocal.x;
    point.m_fY = vLocal.y;
    const SDisplayTransform global = SDisplayTransform::Compose(point, pObject->GetGlobals().m_transform);
    return SDisplayTransform::ResolveOnScreen(global);
}

}  // namespace

void CHUD::SetDefaults() {
    CDisplayObjectContainer::SetDefaults();
    // Without the lock, Update goes back to switching the HUD by itself.
    m_bEnabledLocked = false;
}

// ---- Script methods

int CHUD::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) {
    enum EMethod { E_LOCK, E_UNLOCK, E_ADD_EXTRA, E_REMOVE_EXTRAS, E_TRAILER };
    // Each row pairs a name with its argument format, and the format strings read further down
    // must agree with it. A new method needs an enumerator, a row and a case.
    static constexpr SScriptMethod<EMethod> kMethods[] = {
        {"LockEnabled", "b", E_LOCK},         {"UnlockEnabled", "", E_UNLOCK},
        {"AddExtraEntity", "s", E_ADD_EXTRA}, {"RemoveExtraEntities", "", E_REMOVE_EXTRAS},
        {"SetTrailerMode", "b", E_TRAILER},
    };
    const SScriptMethod<EMethod>* pMethod = nullptr;
    switch (MatchScriptMethod(kMethods, sName, pArgs, pMethod)) {
        // Names missing from the table go to the base class, so the container's own methods stay
        // callable on the HUD.
        case EScriptMethodMatch::E_NOT_OURS: return CDisplayObjectContainer::CallScriptMethod(sName, pArgs, pState);
        case EScriptMethodMatch::E_PROBE: return 1;  // the method exists
        case EScriptMethodMatch::E_CALL: break;
    }
    switch (pMethod->eMethod) {
        // Both methods take a single bool, so they share the reading and part afterwards.
        case E_LOCK:
        case E_TRAILER: {
            bool bValue = false;
            pArgs->m_values.ReadFormatFromStartUnchecked("b", &bValue);
            if (pMethod->eMethod == E_LOCK) LockEnabled(bValue);
            else SetTrailerMode(bValue);
            break;
        }
        case E_UNLOCK: UnlockEnabled(); break;
        case E_ADD_EXTRA: {
            char acName[base::file::CRntFile::kTextFieldSize] = {};
            pArgs->m_values.ReadFormatFromStartUnchecked("s", acName);
            AddExtraEntity(acName);
            break;
        }
        case E_REMOVE_EXTRAS: RemoveExtraEntities(); break;
    }
    return 0;
}

void CHUD::AddExtraEntity(const char* pszName) {
    if (pszName == nullptr) return;  // a script may pass no name
    // Names are kept unique, which lets RemoveExtraEntity stop at its first match.
    for (const CRntString& sName : m_extraEntities)
        if (sName == pszName) return;
    m_extraEntities.PushBack(CRntString(pszName));
}

void CHUD::RemoveExtraEntity(const char* pszName) {
    if (pszName == nullptr) return;  // a script may pass no name
    for (auto* pNode = m_extraEntities.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (!(pNode->m_value == pszName)) continue;
        m_extraEntities.RemoveNode(pNode);
        // Leaving at once also avoids stepping on from a node that was just removed.
        return;
    }
}

void CHUD::LockEnabled(bool bEnabled) {
    SetEnabled(bEnabled);
    // From here on Update no longer asks ShouldShow, so the given state holds until the lock is
    // lifted. Trailer mode still takes precedence and disables the HUD.
    m_bEnabledLocked = true;
}

// ---- Indicator of the player's attack

CHUD* CHUD::Find() {
    const CGUIManager* pGUI = CGUIManager::GetInstancePtr();
    CDisplayObjectContainer* pRoot = pGUI != nullptr ? pGUI->GetRoot() : nullptr;
    CDisplayObject* pObject = pRoot != nullptr ? pRoot->FindChild(CRntString(kName)) : nullptr;
    // The name alone does not prove the type, so it is checked before the cast; callers get null
    // when any step of the lookup fails.
    return CTypedObject::IsA(pObject, GetStaticType()) ? static_cast<CHUD*>(pObject) : nullptr;
}

void CHUD::SetHUDIndicatorActive(bool bActive) {
    if (CHUD* pHUD = Find()) pHUD->SetPlayerAreaActive(bActive);
}

void CHUD::SetPlayerAreaActive(bool bActive) {
    m_bPlayerAreaActive = bActive;
    // Activating merely sets the flag; the next overlap check picks the fade. Deactivating starts
    // the fade-out here, because that check leaves the channel alone while the area is inactive.
    if (bActive) return;
    const int32_t iState = m_channels[0].m_iState;
    if (iState != E_FADE_OUT && iState != E_FADE_HIDDEN) m_channels[0].m_iState = E_FADE_OUT;
}

void CHUD::OnEnabled(SGUIEvent& event) {
    CDisplayObjectContainer::OnEnabled(event);
    // Reacts to the HUD's own event and not to one seen in another phase.
    if (event.m_iPhase != SGUIEvent::kPhaseTarget) return;
    CGameManager* pGame = Game();
    CPlayerAttackComponent* pAttack = pGame != nullptr ? CPlayerAttackComponent::Of(pGame->GetPlayer()) : nullptr;
    // Combat may have begun or ended while the HUD was off, so the indicator is brought in line
    // with the present state.
    if (pAttack != nullptr && pAttack->HasCombatGUI()) SetHUDIndicatorActive(pAttack->IsInCombat());
}

void CHUD::OnDisabled(SGUIEvent& event) {
    CDisplayObjectContainer::OnDisabled(event);
    if (event.m_iPhase != SGUIEvent::kPhaseTarget) return;
    CGameManager* pGame = Game();
    CPlayerAttackComponent* pAttack = pGame != nullptr ? CPlayerAttackComponent::Of(pGame->GetPlayer()) : nullptr;
    if (pAttack == nullptr) return;  // no player, or none armed
    // The indicator is switched off before the component is asked to leave combat mode.
    if (pAttack->HasCombatGUI()) SetHUDIndicatorActive(false);
    pAttack->LeaveCombatModeIfClear();
}

// ---- Switching and fading

bool CHUD::ShouldShow() const {
    CGameManager* pGame = Game();
    if (pGame == nullptr) return false;  // tools and tests run without a game manager
    static const CRntString s_game("GAME"), s_hud("HUD");
    auto* pSection = pGame->GetGameBlackboard().GetSections().FindByName(s_game.CStr());
    // The HUD counts as wanted by default: a missing section or value does not hide it, a stored
    // false does.
    bool bHUD = true;
    if (pSection != nullptr && pSection->GetValue() != nullptr && pSection->GetValue()->GetBool(s_hud, bHUD) && !bHUD)
        return false;
    const CGameModeBase* pMode = pGame->GetCurrentGameMode();
    if (pMode == nullptr || !(pMode->GetName() == "INGAME")) return false;
    const CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
    // A current cutscene hides the HUD while it plays, not by merely being set.
    if (pCutscenes != nullptr && pCutscenes->GetCurrent() != nullptr && pCutscenes->IsPlaying()) return false;
    const CCameraComponent* pCamera = CCameraComponent::Of(pGame->GetCamera());
    CCameraCtrl* pTop = pCamera != nullptr ? pCamera->GetTopCtrl() : nullptr;
    // With no camera component or no controller on top, nothing on the camera side objects to the
    // HUD.
    return pTop == nullptr || !pTop->QueryModeFlag();
}

void CHUD::Update(float fDt) {
    // Trailer mode passes over both the lock and the fades, so the opacities stand still and
    // continue from the same values afterwards.
    if (m_bTrailerMode) {
        SetEnabled(false);
    } else {
        if (!m_bEnabledLocked) SetEnabled(ShouldShow());
        UpdateFades(fDt);
    }
    CDisplayObjectContainer::Update(fDt);
}

void CHUD::SetFadeState(int32_t iChannel, int32_t iState) {
    if (iChannel >= 0 && iChannel < kChannels) m_channels[iChannel].m_iState = iState;
}

int32_t CHUD::GetFadeState(int32_t iChannel) const {
    // An index out of range reads as hidden, matching the opacity of 0 that GetOpacity returns for
    // it.
    return iChannel >= 0 && iChannel < kChannels ? m_channels[iChannel].m_iState : E_FADE_HIDDEN;
}

float CHUD::GetOpacity(int32_t iChannel) const {
    return iChannel >= 0 && iChannel < kChannels ? m_channels[iChannel].m_fOpacity : 0.0f;
}

void CHUD::UpdateFades(float fDt) {
    // Opacity changes by 1 per second when fading out or rising to faint, and by 2 per second when
    // fading in or falling to faint. A full fade-out thus takes about 1 second and a full fade-in
    // half of that. Each moving state clamps at its limit and then passes to its resting state.
    for (SFadeChannel& c : m_channels) {
        switch (c.m_iState) {
            case E_FADE_OUT:
                c.m_fOpacity -= fDt;
                if (c.m_fOpacity < 0.0f) {
                    c.m_fOpacity = 0.0f;
                    c.m_iState = E_FADE_HIDDEN;
                }
                break;
            case E_FADE_IN:
                c.m_fOpacity += 2.0f * fDt;
                if (c.m_fOpacity > 1.0f) {
                    c.m_fOpacity = 1.0f;
                    c.m_iState = E_FADE_SHOWN;
                }
                break;
            case E_FADE_RISE_TO_FAINT:
                c.m_fOpacity += fDt;
                // Coming from below stops at the high bound, while coming from above stops at the
                // low one, so the two resting states remember which bound applies.
                if (c.m_fOpacity > c.m_fHigh) {
                    c.m_fOpacity = c.m_fHigh;
                    c.m_iState = E_FADE_FAINT_FROM_BELOW;
                }
                break;
            case E_FADE_FALL_TO_FAINT:
                c.m_fOpacity -= 2.0f * fDt;
                if (c.m_fOpacity < c.m_fLow) {
                    c.m_fOpacity = c.m_fLow;
                    c.m_iState = E_FADE_FAINT_FROM_ABOVE;
                }
                break;
            case E_FADE_SHOWN: c.m_fOpacity = 1.0f; break;
            // The hidden and the two faint states hold their opacity until a new state is set.
            default: break;
        }
    }
    if (CGUIManager* pGUI = CGUIManager::GetInstancePtr()) {
        for (int32_t i = 0; i < kChannels; ++i) {
            CStage* pStage = pGUI->FindStage(kChannelStages[i]);
            if (pStage == nullptr) continue;
            // The override replaces the stage's own blend. At opacity 0 the following call also
            // stops the slot's drawing and update, so a hidden channel is not rendered.
            pStage->SetBlendOverride(m_channels[i].m_fOpacity);
            pStage->ApplySceneBlend();
        }
    }
    // The check projects many entities, so it runs once per period rather than on every update.
    // States it chooses take effect with the next UpdateFades.
    m_fCheckTimer += fDt;
    if (m_fCheckTimer >= kCheckPeriod) {
        m_fCheckTimer = 0.0f;
        CheckOverlaps();
    }
}

// ---- Overlap check

bool CHUD::ProjectToSlot(const CVector3D& vPoint, int& iX, int& iY, int& iWidth, int& iHeight) const {
    // Tools and tests may run the GUI without an engine.
    CEngine* pEngine = CEngine::GetInstancePtr();
    if (pEngine == nullptr) return false;  // tools and tests run without an engine
    // Without a camera the point stays off the screen.
    iX = -1;
    iY = -1;
    pEngine->WorldToScreen(vPoint, iX, iY);
    // The size comes from slot 0, the slot the points are compared in; on failure the caller
    // treats the point as outside.
    return pEngine->GetSceneSlotSize(0, iWidth, iHeight);
}

bool CHUD::IsPointInArea(const CVector3D& vPoint, int32_t iArea) {
    int iX = -1;
    int iY = -1;
    int iW = 0;
    int iH = 0;
    if (!ProjectToSlot(vPoint, iX, iY, iW, iH)) return false;
    const float x = static_cast<float>(iX);
    const float y = static_cast<float>(iY);
    const float w = static_cast<float>(iW);
    const float h = static_cast<float>(iH);
    if (iArea == E_AREA_PLAYER) {
        // In a 1000 by 1000 slot, (300, 100) lies in the wide rectangle, (100, 200) in the tall
        // one and (300, 200) in neither. The sign tests keep out points left of or above the
        // screen, including the -1 preset.
        return x >= 0.0f && y >= 0.0f &&
               ((x <= kPlayerAreaWideX * w && y <= kPlayerAreaWideY * h) ||
                (x <= kPlayerAreaTallX * w && y <= kPlayerAreaTallY * h));
    }
    CDisplayObject* pStack = FindChild(CRntString("InfoStack"));
    if (!CTypedObject::IsA(pStack, CDisplayObjectContainer::GetStaticType())) return false;
    CLayout* pLayout = static_cast<CDisplayObjectContainer*>(pStack)->GetLayout();
    // The covered bounds exist on the stack layout alone, so with another layout or none the area
    // counts as empty.
    if (!CTypedObject::IsA(pLayout, CStackLayout::GetStaticType())) return false;
    const auto* pStackLayout = static_cast<const CStackLayout*>(pLayout);
    const CVector2D vMin = LocalToScreen(pStack, pStackLayout->GetBoundsMin());
    const CVector2D vMax = LocalToScreen(pStack, pStackLayout->GetBoundsMax());
    // The bounds are fractions of the slot and are scaled to pixels here. An empty stack has its
    // minimum above its maximum, so normally no point falls inside.
    return x >= vMin.x * w && x <= vMax.x * w && y >= vMin.y * h && y <= vMax.y * h;
}

void CHUD::TestThreePoints(const CVector3D& vPosition, float fDimY, bool& bCovered0, bool& bCovered1) {
    const float fHalf = 0.5f * fDimY;
    // The points lie on a diagonal through the position: a height of 1.8 puts the outer two 0.9
    // away along each axis. The offsets follow the world axes, not the entity's facing.
    const CVector3D aPoints[3] = {vPosition, vPosition + CVector3D(fHalf, fHalf, fHalf),
                                  vPosition - CVector3D(fHalf, fHalf, fHalf)};
    for (const CVector3D& v : aPoints) {
        // A flag is set and never cleared, so results add up over several calls; once it is set,
        // further projections for that area are saved.
        if (m_bPlayerAreaActive && !bCovered0 && IsPointInArea(v, E_AREA_PLAYER)) bCovered0 = true;
        if (!bCovered1 && IsPointInArea(v, E_AREA_INFO_STACK)) bCovered1 = true;
    }
}

void CHUD::CheckOverlaps() {
    CGameManager* pGame = Game();
    CScenario* pScenario = pGame != nullptr ? pGame->GetScenario() : nullptr;
    if (pScenario == nullptr) return;  // between levels there is nobody to test
    bool bCovered0 = false;
    bool bCovered1 = false;
    if (CEntity* pPlayer = pGame->GetPlayer())
        TestThreePoints(pPlayer->GetPosition(), pPlayer->GetDimensions().y, bCovered0, bCovered1);
    // Scenario entities are tested by their position alone, which is cheaper than the three points
    // used for the player and the team.
    if (m_bPlayerAreaActive && !bCovered0) {
        for (CEntity* pEntity : pScenario->GetEntities()) {
            if (pEntity != nullptr && IsPointInArea(pEntity->GetPosition(), E_AREA_PLAYER)) {
                bCovered0 = true;
                break;
            }
        }
    }
    // The two areas have separate loops so that each can stop at its own first hit.
    if (!bCovered1) {
        for (CEntity* pEntity : pScenario->GetEntities()) {
            if (pEntity != nullptr && IsPointInArea(pEntity->GetPosition(), E_AREA_INFO_STACK)) {
                bCovered1 = true;
                break;
            }
        }
    }
    if (!bCovered0 || !bCovered1) {
        for (const auto& member : CTeamManager::GetInstance()->GetMembers()) {
            CEntity* pEntity = member.Get();
            // A member's handle can yield null, and such a member is skipped.
            if (pEntity == nullptr) continue;
            TestThreePoints(pEntity->GetPosition(), pEntity->GetDimensions().y, bCovered0, bCovered1);
            // An inactive player area counts as settled, because its flag cannot become true and
            // would otherwise keep the loop running to the end.
            if ((bCovered0 || !m_bPlayerAreaActive) && bCovered1) break;
        }
    }
    if (m_bPlayerAreaActive && !bCovered0) {
        for (const CRntString& sName : m_extraEntities) {
            // Names are looked up on every check, so an entity may appear later or vanish without
            // its name being removed. These entities affect the player area and not the info
            // stack.
            CEntity* pEntity = pGame->FindEntity(sName);
            if (pEntity != nullptr && IsPointInArea(pEntity->GetPosition(), E_AREA_PLAYER)) {
                bCovered0 = true;
                break;
            }
        }
    }
    const auto move = [](SFadeChannel& c, bool bCovered) {
        if (bCovered) {
            // A hidden channel climbs to the faint level instead of flashing up first, while a
            // fully shown one sinks to it.
            if (c.m_iState == E_FADE_HIDDEN) c.m_iState = E_FADE_RISE_TO_FAINT;
            else if (c.m_iState != E_FADE_FALL_TO_FAINT && c.m_iState != E_FADE_FAINT_FROM_BELOW)
                c.m_iState = E_FADE_FALL_TO_FAINT;
        } else if (c.m_iState != E_FADE_IN && c.m_iState != E_FADE_SHOWN) {
            // An uncovered channel heads for full opacity from wherever it stands, hidden
            // included; one already on its way or there is left alone.
            c.m_iState = E_FADE_IN;
        }
    };
    // Moving channel 0 while its area is inactive would turn the fade-out begun by
    // SetPlayerAreaActive back into a fade-in.
    if (m_bPlayerAreaActive) move(m_channels[0], bCovered0);
    move(m_channels[1], bCovered1);
}

}  // namespace GUI
