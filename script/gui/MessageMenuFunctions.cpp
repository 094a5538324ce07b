// The "GUI" family of the queued messages, the menu lists and their entries,
// the in-game menu mode, the menus' rebuilds and the HUD's magic and weapon
// buttons. Messages go to the GUI manager's message manager, which exists
// from the main menu's first entry on; before it they do nothing.
#include <strings.h>

#include <lua.hpp>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "game/components/camera/input/EInputAction.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/core/script/ILuaFunction.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/modes/IngameMenuMode.h"
#include "game/flow/modes/IngameMode.h"
#include "game/flow/modes/MainMenuMode.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/GUIManager.h"
#include "gui/core/MessageManager.h"
#include "gui/widgets/List.h"
#include "gui/widgets/MenuEntryDataSet.h"
#include "gui/widgets/SortedMenuEntryList.h"
#include "script/ScriptBinding.h"
#include "script/gui/DisplayObjectArg.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntList;
using base::global::CRntString;
using GUI::CGUIManager;
using GUI::CList;
using GUI::CMenuEntryDataSet;
using GUI::CMessageManager;

namespace {

constexpr const char* kIngameMode = "INGAME";
constexpr const char* kIngameMenuMode = "INGAME_MENU";
constexpr const char* kMainMenuMode = "MAINMENU";
constexpr const char* kOnCancelIngameMenu = "guicallbacks.OnCancelIngameMenuMode";

// ---- Messages

// AddMessageStyle(name, obj, table): the style (a former one of the name goes)
// with its object joining the root. The set stays here.
void AddStyle(lua_State* pState, CMessageManager& messages, GUI::CDisplayObject* pObject) {
    const char* pszName = nullptr;
    CProps props;
    if (!LuaReadArgs(pState, "s_t", &pszName, &props)) return;
    messages.AddMessageStyle(ScriptText(pszName).CStr(), pObject, &props);
}

int GuiAddMessageStyle(lua_State* pState) {
    GUI::CDisplayObject* pObject = GetDisplayObjectArg(pState, 2);
    // The root is no style's: a style's object goes with the style, and the
    // GUI manager holds the root to the end.
    if (pObject == nullptr || pObject == CGUIManager::GetInstance()->GetRoot()) return 0;
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s__", &pszName)) return 0;
    ScriptCheckTableKeys(pState, 3);
    CMessageManager* pMessages = CGUIManager::FindMessageManager();
    if (pMessages == nullptr) return 0;  // before the main menu made it
    AddStyle(pState, *pMessages, pObject);
    return 0;
}

// ShowMessage(style, text | table): the message's id, or -1. The message owns
// a property set, empty when argument 3 is no table.
int GuiShowMessage(lua_State* pState) {
    const char* pszStyle = nullptr;
    const char* pszText = nullptr;
    if (!LuaReadArgsEx(pState, "ss", 0, true, &pszStyle, &pszText)) return LuaPushResults(pState, "i", -1);
    const bool bTable = lua_type(pState, 3) == LUA_TTABLE;
    if (bTable) ScriptCheckTableKeys(pState, 3);
    CMessageManager* pMessages = CGUIManager::FindMessageManager();
    if (pMessages == nullptr) return LuaPushResults(pState, "i", -1);
    CProps* pProps = base::mem::New<CProps>(base::mem::E_ALLOC_GUI, base::mem::E_ALLOC_RNTHASH, base::mem::E_ALLOC_APP);
    if (pProps == nullptr) return LuaPushResults(pState, "i", -1);  // no memory for the properties
    if (bTable) LuaReadArgsEx(pState, "__t", 0, true, pProps);
    const CRntString sStyle = ScriptText(pszStyle);
    const CRntString sText = ScriptText(pszText);
    // The manager takes the set, and frees it for an unknown style.
    return LuaPushResults(pState, "i", pMessages->ShowMessage(sStyle.CStr(), sText.CStr(), pProps));
}

int GuiHideMessage(lua_State* pState) {
    int32_t iId = 0;
    if (!LuaReadArgs(pState, "i", &iId)) return 0;
    if (CMessageManager* pMessages = CGUIManager::FindMessageManager()) pMessages->HideMessage(iId);
    return 0;
}

int GuiOnAcceptActiveMessage(lua_State* pState) {
    (void)pState;
    if (CMessageManager* pMessages = CGUIManager::FindMessageManager()) pMessages->AcceptShownMessage();
    return 0;
}

int GuiFlushMessages(lua_State* pState) {
    bool bAccept = false;
    if (!LuaReadArgs(pState, "b", &bAccept)) return 0;
    if (CMessageManager* pMessages = CGUIManager::FindMessageManager()) pMessages->Flush(bAccept);
    return 0;
}

// SetMessageManagerEnabled(enabled): a change suspends or resumes the shown
// message and updates the in-game scene's visibility.
int GuiSetMessageManagerEnabled(lua_State* pState) {
    bool bEnabled = false;
    if (!LuaReadArgsEx(pState, "b", 0, true, &bEnabled)) return 0;
    if (CMessageManager* pMessages = CGUIManager::FindMessageManager()) pMessages->SetEnabled(bEnabled);
    return 0;
}

// ---- Menu lists

// The list at argument 1, or null when it is none.
CList* ListArg(lua_State* pState) {
    GUI::CDisplayObject* pObject = GetDisplayObjectArg(pState, 1);
    return CTypedObject::IsA(pObject, CList::GetStaticType()) ? static_cast<CList*>(pObject) : nullptr;
}

// The list's menu-entry data set, or null (no list, no data set, another kind).
CMenuEntryDataSet* MenuDataSetArg(lua_State* pState) {
    CList* pList = ListArg(pState);
    return pList != nullptr ? dynamic_cast<CMenuEntryDataSet*>(pList->GetDataSet()) : nullptr;
}

// Sets the flag; true when it changed.
bool Assign(bool& bFlag, bool bValue) {
    const bool bChanged = bFlag != bValue;
    bFlag = bValue;
    return bChanged;
}

// SetMenuListNewFlag(list, id, flag) and SetMenuListUpdatedFlag(list, id, flag).
template <bool CMenuEntryDataSet::SEntry::*pFlag>
int SetEntryFlag(lua_State* pState) {
    CMenuEntryDataSet* pData = MenuDataSetArg(pState);
    if (pData == nullptr) return 0;
    const char* pszId = nullptr;
    bool bFlag = false;
    if (!LuaReadArgs(pState, "_sb", &pszId, &bFlag)) return 0;
    CMenuEntryDataSet::SEntry* pEntry = pData->FindEntry(ScriptText(pszId));
    if (pEntry != nullptr && Assign(pEntry->*pFlag, bFlag)) ListArg(pState)->MarkValuesToRefresh();
    return 0;
}

// SetMenuListValueFlags(list, id, enabled, new, updated).
int GuiSetMenuListValueFlags(lua_State* pState) {
    CMenuEntryDataSet* pData = MenuDataSetArg(pState);
    if (pData == nullptr) return 0;
    const char* pszId = nullptr;
    bool bEnabled = false;
    bool bNew = false;
    bool bUpdated = false;
    if (!LuaReadArgs(pState, "_sbbb", &pszId, &bEnabled, &bNew, &bUpdated)) return 0;
    CMenuEntryDataSet::SEntry* pEntry = pData->FindEntry(ScriptText(pszId));
    if (pEntry == nullptr) return 0;
    bool bChanged = Assign(pEntry->m_bEnabled, bEnabled);
    bChanged = Assign(pEntry->m_bNew, bNew) || bChanged;
    bChanged = Assign(pEntry->m_bUpdated, bUpdated) || bChanged;
    if (bChanged) ListArg(pState)->MarkValuesToRefresh();
    return 0;
}

// SetMenuListValue(list, id, text, enabled, new): the updated flag stays; the
// list refreshes even when no entry has the id.
int GuiSetMenuListValue(lua_State* pState) {
    CMenuEntryDataSet* pData = MenuDataSetArg(pState);
    if (pData == nullptr) return 0;
    const char* pszId = nullptr;
    const char* pszText = nullptr;
    bool bEnabled = false;
    bool bNew = false;
    if (!LuaReadArgs(pState, "_ssbb", &pszId, &pszText, &bEnabled, &bNew)) return 0;
    if (CMenuEntryDataSet::SEntry* pEntry = pData->FindEntry(ScriptText(pszId))) {
        pEntry->m_sText = ScriptText(pszText);
        pEntry->m_bEnabled = bEnabled;
        pEntry->m_bNew = bNew;
    }
    ListArg(pState)->MarkValuesToRefresh();
    return 0;
}

// The entries of the five lists in their order, up to the shortest list.
void FillInOrder(CMenuEntryDataSet& data, const CRntList<CRntString>& ids, const CRntList<CRntString>& values,
                 const CRntList<bool>& enabled, const CRntList<bool>& fresh, const CRntList<bool>& updated) {
    auto* pId = ids.GetHead();
    auto* pValue = values.GetHead();
    auto* pEnabled = enabled.GetHead();
    auto* pNew = fresh.GetHead();
    auto* pUpdated = updated.GetHead();
    for (; pId != nullptr && pValue != nullptr && pEnabled != nullptr && pNew != nullptr && pUpdated != nullptr;
         pId = pId->m_pNext, pValue = pValue->m_pNext, pEnabled = pEnabled->m_pNext, pNew = pNew->m_pNext,
         pUpdated = pUpdated->m_pNext) {
        if (!data.AddEntry(pId->m_value, pValue->m_value, pEnabled->m_value, pNew->m_value, pUpdated->m_value)) return;
    }
}

// The entries sorted by id, value (both without regard to case) and enabled
// flag (false first), neither new nor updated.
void FillSorted(CMenuEntryDataSet& data, const CRntList<CRntString>& ids, const CRntList<CRntString>& values,
                const CRntList<bool>& enabled) {
    GUI::CSortedMenuEntryList sorted;
    auto* pId = ids.GetHead();
    auto* pValue = values.GetHead();
    auto* pEnabled = enabled.GetHead();
    for (; pId != nullptr && pValue != nullptr && pEnabled != nullptr;
         pId = pId->m_pNext, pValue = pValue->m_pNext, pEnabled = pEnabled->m_pNext) {
        if (!sorted.Insert(pId->m_value, pValue->m_value, pEnabled->m_value)) break;
    }
    sorted.FillDataSet(data);
}

// The lists read (the scalars passed already) and the new data set given to the list.
void SetValues(lua_State* pState, CList& list) {
    CRntList<CRntString> ids;
    CRntList<CRntString> values;
    CRntList<bool> enabled;
    CRntList<bool> fresh;
    CRntList<bool> updated;
    bool bSorted = false;
    if (!LuaReadArgs(pState, "_SSBBBb", &ids, &values, &enabled, &fresh, &updated, &bSorted)) return;
    if (ids.GetCount() != values.GetCount()) return;
    auto* pData = base::mem::New<CMenuEntryDataSet>(base::mem::E_ALLOC_GUI, ids.GetCount());
    if (pData == nullptr) return;  // no memory for the data set
    if (bSorted) FillSorted(*pData, ids, values, enabled);
    else FillInOrder(*pData, ids, values, enabled, fresh, updated);
    list.SetDataSet(pData);
}

// SetMenuListValues(list, ids, values, enabled, new, updated, sorted).
int GuiSetMenuListValues(lua_State* pState) {
    CList* pList = ListArg(pState);
    if (pList == nullptr) return 0;
    bool bSorted = false;
    // The one scalar first: its error must not skip the lists' destructors.
    if (!LuaReadArgs(pState, "______b", &bSorted)) return 0;
    SetValues(pState, *pList);
    return 0;
}

// SetListOnItemSelectedCallback(list, function): the list's callback replaced.
int GuiSetListOnItemSelectedCallback(lua_State* pState) {
    CList* pList = ListArg(pState);
    if (pList == nullptr || lua_type(pState, 2) != LUA_TFUNCTION) return 0;
    ILuaFunction* pFunction = LuaGetFunctionHandle(pState, 2);
    if (pFunction == nullptr) return 0;  // no memory for the handle
    pList->SetOnItemSelectedCallback(pFunction);
    return 0;
}

// ---- Menu modes

bool IsCurrentMode(const char* pszName) {
    CGameManager& manager = CGameManager::Get();
    return manager.GetCurrentGameMode() != nullptr && strcasecmp(manager.GetCurrentGameModeName(), pszName) == 0;
}

// SetIngameMenuModeEnabled(on): "INGAME" asks for the menu, the menu for "INGAME".
int GuiSetIngameMenuModeEnabled(lua_State* pState) {
    bool bOn = false;
    if (!LuaReadArgs(pState, "b", &bOn)) return 0;
    if (bOn && IsCurrentMode(kIngameMode)) CGameManager::Get().RequestGameMode(CRntString(kIngameMenuMode));
    else if (!bOn && IsCurrentMode(kIngameMenuMode)) CGameManager::Get().RequestGameMode(CRntString(kIngameMode));
    return 0;
}

// OpenIngameMenuMode(callback): the menu asked for; leaving it calls the function.
int GuiOpenIngameMenuMode(lua_State* pState) {
    const char* pszCallback = nullptr;
    if (!LuaReadArgs(pState, "s", &pszCallback)) return 0;
    if (!IsCurrentMode(kIngameMode)) return 0;
    CGameManager& manager = CGameManager::Get();
    auto* pMenu = dynamic_cast<CIngameMenuMode*>(manager.GetGameMode(CRntString(kIngameMenuMode)));
    if (pMenu == nullptr) return 0;
    pMenu->SetClosingCallback(ScriptText(pszCallback));
    manager.RequestGameMode(CRntString(kIngameMenuMode));
    return 0;
}

// CloseIngameMenuMode(): the menu left, or a request for it not yet served
// cancelled (and the scripts told).
int GuiCloseIngameMenuMode(lua_State* pState) {
    (void)pState;
    CGameManager& manager = CGameManager::Get();
    if (IsCurrentMode(kIngameMenuMode)) {
        manager.RequestGameMode(CRntString(kIngameMode));
    } else if (IsCurrentMode(kIngameMode) && manager.IsGameModeChangePending() &&
               manager.GetRequestedGameMode() == kIngameMenuMode) {
        manager.CancelModeRequest();
        CallLuaFunction(kOnCancelIngameMenu, "");
    }
    return 0;
}

// ResetMainMenuGUI(menu root script, first screen).
int GuiResetMainMenuGUI(lua_State* pState) {
    const char* pszRoot = nullptr;
    const char* pszScreen = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszRoot, &pszScreen)) return 0;
    auto* pMode = dynamic_cast<CMainMenuMode*>(CGameManager::Get().GetGameMode(CRntString(kMainMenuMode)));
    if (pMode == nullptr) return 0;
    pMode->ResetGUI(ScriptText(pszRoot), ScriptText(pszScreen));
    return 0;
}

// ResetIngameMenuGUI(menu root script, first screen).
int GuiResetIngameMenuGUI(lua_State* pState) {
    const char* pszRoot = nullptr;
    const char* pszScreen = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszRoot, &pszScreen)) return 0;
    auto* pMode = dynamic_cast<CIngameMode*>(CGameManager::Get().GetGameMode(CRntString(kIngameMode)));
    if (pMode == nullptr) return 0;
    pMode->ResetIngameMenuGUI(ScriptText(pszRoot), ScriptText(pszScreen));
    return 0;
}

// ---- HUD buttons

// The player's input component, told of the one pressed action.
void NotifyPressed(CInputComponent& input, EInputAction eAction) {
    input.RunInputCallbacks(static_cast<uint32_t>(eAction), 0u, 0u, false);
}

// OnMagicButtonActivated("light" | "dark"): the script waits told, the power toggled.
int GuiOnMagicButtonActivated(lua_State* pState) {
    const char* pszPower = nullptr;
    if (!LuaReadArgs(pState, "s", &pszPower)) return 0;
    CEntity* pPlayer = CGameManager::Get().GetPlayer();
    CMagicComponent* pMagic = CMagicComponent::Of(pPlayer);
    CInputComponent* pInput = CInputComponent::Of(pPlayer);
    if (pMagic == nullptr || pInput == nullptr) return 0;  // no player, or one without magic
    const CGlobalRntStringsMng& keys = *CGlobalRntStringsMng::GetInstance();
    const CRntString sPower = ScriptText(pszPower);
    if (keys.m_slight == sPower.CStr()) {
        NotifyPressed(*pInput, E_INPUT_LIGHT_MAGIC);
        pMagic->ToggleLightPower();
    } else if (keys.m_sdark == sPower.CStr()) {
        NotifyPressed(*pInput, E_INPUT_DARK_MAGIC);
        pMagic->ToggleDarkPower();
    }
    return 0;
}

// OnSecondaryWeaponButtonActivated("weapona" | "weaponb"): the script waits
// told, the weapon selected unless it is the current one.
int GuiOnSecondaryWeaponButtonActivated(lua_State* pState) {
    const char* pszWeapon = nullptr;
    if (!LuaReadArgs(pState, "s", &pszWeapon)) return 0;
    CEntity* pPlayer = CGameManager::Get().GetPlayer();
    CPlayerAttackComponent* pAttack = CPlayerAttackComponent::Of(pPlayer);
    CInputComponent* pInput = CInputComponent::Of(pPlayer);
    if (pAttack == nullptr || pInput == nullptr) return 0;  // no player, or one without weapons
    const CGlobalRntStringsMng& keys = *CGlobalRntStringsMng::GetInstance();
    const CRntString sWeapon = ScriptText(pszWeapon);
    int32_t iWeapon = -1;
    if (keys.m_sweapona == sWeapon.CStr()) {
        NotifyPressed(*pInput, E_INPUT_FIRST_WEAPON);
        iWeapon = 0;
    } else if (keys.m_sweaponb == sWeapon.CStr()) {
        NotifyPressed(*pInput, E_INPUT_SECOND_WEAPON);
        iWeapon = 1;
    }
    if (iWeapon >= 0 && pAttack->GetActiveSecondaryWeapon() != iWeapon) pAttack->StartSecondaryWeapon(iWeapon);
    return 0;
}

constexpr luaL_Reg kRows[] = {{"AddMessageStyle", GuiAddMessageStyle},
                              {"ShowMessage", GuiShowMessage},
                              {"HideMessage", GuiHideMessage},
                              {"OnAcceptActiveMessage", GuiOnAcceptActiveMessage},
                              {"FlushMessages", GuiFlushMessages},
                              {"SetMessageManagerEnabled", GuiSetMessageManagerEnabled},
                              {"SetMenuListNewFlag", SetEntryFlag<&CMenuEntryDataSet::SEntry::m_bNew>},
                              {"SetMenuListUpdatedFlag", SetEntryFlag<&CMenuEntryDataSet::SEntry::m_bUpdated>},
                              {"SetMenuListValueFlags", GuiSetMenuListValueFlags},
                              {"SetMenuListValue", GuiSetMenuListValue},
                              {"SetMenuListValues", GuiSetMenuListValues},
                              {"SetListOnItemSelectedCallback", GuiSetListOnItemSelectedCallback},
                              {"SetIngameMenuModeEnabled", GuiSetIngameMenuModeEnabled},
                              {"OpenIngameMenuMode", GuiOpenIngameMenuMode},
                              {"CloseIngameMenuMode", GuiCloseIngameMenuMode},
                              {"ResetMainMenuGUI", GuiResetMainMenuGUI},
                              {"ResetIngameMenuGUI", GuiResetIngameMenuGUI},
                              {"OnMagicButtonActivated", GuiOnMagicButtonActivated},
                              {"OnSecondaryWeaponButtonActivated", GuiOnSecondaryWeaponButtonActivated},
                              {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGuiMessageMenuFunctions() { return kRows; }
