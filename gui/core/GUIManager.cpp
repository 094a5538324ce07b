// The GUI manager: its life, the screens made by scripts, fonts, sprite pools and conversions.
#include "gui/core/GUIManager.h"

#include <cmath>
#include <cstring>

#include <lua.hpp>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/math/FloatToInt.h"
#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "engine/facade/Engine.h"
#include "engine/items/hud/Font.h"
#include "engine/items/hud/Sprite2D.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/LuaProps.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/core/types/Type.h"
#include "gui/core/Binding.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectAnimationDef.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/DisplayObjectScriptValues.h"
#include "gui/core/MessageManager.h"
#include "gui/core/Skin.h"
#include "gui/core/SpriteSheet.h"
#include "gui/core/SpriteSheetItem.h"
#include "gui/core/Stage.h"
#include "gui/widgets/SymbolTable.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"

using base::global::CRntHash;
using base::global::CRntString;
using base::math::CVector2D;
using engine::items::hud::CFont;
using engine::items::hud::CSprite2D;

namespace GUI {

namespace {

// The stages Init makes, in order, with their scene slots; slot 5 has none.
struct SStageSetup {
    // Key of the stage in m_stages; ShowStage and FindStage look it up by this text.
    const char* szName;
    // Handed to the CStage constructor; FindStageOfSlot later compares it with the stage's
    // GetSceneSlot.
    int32_t iSlot;
    // Stages marked true are enabled during Init, together with their blend and camera. The others
    // stay as constructed until ShowStage makes the same three calls.
    bool bEnabled;
};
constexpr SStageSetup kStages[] = {
    {"Up", 2, false},        {"Down", 1, false},     {"3D", 3, false},     {"Scene", 0, false},
    {"LoadingUp", 4, false}, {"PlayerHUD", 6, true}, {"BossHUD", 7, true},
};

// The slot's size as floats; false (0, 0) for a slot the engine lacks.
bool SlotSize(int32_t iSlot, float& fWidth, float& fHeight) {
    // GetSceneSlotSize zeroes both integers before it asks the engine. Callers that ignore the
    // result therefore work with 0 x 0 and depend on Ratio to avoid a division by zero.
    int iWidth = 0;
    int iHeight = 0;
    const bool bKnown = CGUIManager::GetSceneSlotSize(iSlot, iWidth, iHeight);
    fWidth = static_cast<float>(iWidth);
    fHeight = static_cast<float>(iHeight);
    return bKnown;
}

// A ratio that stays finite for an empty slot.
float Ratio(float fA, float fB) { return fB != 0.0f ? fA / fB : 0.0f; }

}  // namespace

// ---- CDisplayObjectRef

CDisplayObjectRef::CDisplayObjectRef(CDisplayObject* pObject) : m_pObject(pObject) {
    // For a null object the weak reference stays unassigned, and Get answers null from its first
    // test.
    if (pObject != nullptr) m_ref.Assign(pObject->GetWeakRefTarget());
}

// The plain pointer is compared with the weak reference before anything uses it. Once the object
// has died the weak reference gives null, which differs from the stored address, so the caller
// gets null instead of a dangling pointer.
CDisplayObject* CDisplayObjectRef::Get() const {
    if (m_pObject == nullptr || m_ref.Get() != m_pObject) return nullptr;
    return static_cast<CDisplayObject*>(m_pObject);
}

// ---- Life

CGUIManager::CGUIManager()
    : m_stages(37),
      m_fonts(37),
      m_spriteSheets(37),
      m_spriteSheetItems(37),
      m_animations(37),
      m_skins(37),
      m_sprite2DPools(37) {}

CGUIManager::~CGUIManager() {
    // A manager destroyed without Shutdown still frees what it owns.
    if (IsInitialised()) Shutdown();
    // Each Destroy function below empties its container, so after a Shutdown these calls find
    // nothing left. They matter for a manager that received bindings, skins, sheets or pools
    // without ever being initialised.
    DestroyBindings();
    if (m_pMessageManager != nullptr) base::mem::Delete(m_pMessageManager);
    m_pMessageManager = nullptr;
    DestroySkins();
    DestroySymbolTables();
    DestroySpriteSheets();
    DestroyAnimations();
    DestroyPools();
}

void CGUIManager::Init() {
    PROJECT_ASSERT_MSG(m_pRoot == nullptr, "the GUI manager is initialised once");
    // The root comes first: ApplyScreenSize redraws through it further down, and a non-null root
    // is also how Update, RefreshRoot and Shutdown recognise a started manager.
    m_pRoot = base::mem::New<CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
    PROJECT_GUARD(m_pRoot != nullptr, "gui", );
    m_pRoot->Init(CRntString("Root"), nullptr);
    m_pRoot->SetLocalInDisplayList(true);

    for (const SStageSetup& stage : kStages) {
        CStage* pStage = base::mem::New<CStage>(base::mem::E_ALLOC_GUI, CRntString(stage.szName), stage.iSlot);
        // A stage whose allocation failed is left out of the table. FindStage then answers null
        // for its name, and the remaining stages are still made.
        if (pStage == nullptr) continue;
        m_stages.Insert(stage.szName, pStage);
        if (stage.bEnabled) {
            pStage->SetEnabled(true);
            pStage->ApplySceneBlend();
            pStage->ApplyCamera();
        }
    }
    m_focused.Reset();
    m_vPointerPress = CVector2D();
    m_bPointerDown = false;
    // The current pad's layout; without a pad cross accepts and circle cancels.
    if (const input::CInputManager* pInput = input::CInputManager::GetInstancePtr()) {
        // The pad's own accept and cancel buttons replace the defaults, so a pad with the opposite
        // layout is followed. They are read once here, not at each update.
        if (const input::IPad* pPad = pInput->GetPad()) {
            m_iAcceptButton = pPad->GetAcceptButton();
            m_iCancelButton = pPad->GetCancelButton();
        }
    }
    // Raises the observer's priority to at least 1; a higher value set beforehand is kept.
    if (m_padObserver.m_iPriority < 1) m_padObserver.m_iPriority = 1;
    // The menus of a paused game (the in-game menu) take their input through it too.
    m_padObserver.m_bActiveWhilePaused = true;
    // The registry receives the address of a member of this manager, so Shutdown has to remove the
    // observer before the manager goes away.
    if (IPadObserverRegistry* pRegistry = GetPadObserverRegistry()) pRegistry->AddObserver(&m_padObserver);
    // Runs once the root exists, so the new scale also reaches the root's content, and before the
    // script import, so the script already finds valid scale factors.
    ApplyScreenSize();
    // Imported last, when root, stages and input are ready for whatever the script does at load
    // time. A result of 0 means failure; it is logged and the manager stays initialised.
    if (CLuaLibraryManager::GetInstance()->ImportLibraryWithName(CRntString("GUIManager"),
                                                                 CRntString("gui/scripts/guimanager.lua"), false) == 0)
        LOG_WARN("gui", "the GUI script \"gui/scripts/guimanager.lua\" did not load; the menus have no skin");
}

void CGUIManager::Update(float fDt) {
    if (m_pRoot == nullptr) return;  // not started, or shut down
    // Input and bindings run before the tree is updated, so the changes they make to display
    // objects are taken up by the root's update in the same frame.
    UpdateInput(fDt);
    RefreshBindings(fDt);
    // Focus is held weakly, so a destroyed object simply stops being alive. Checking after input
    // and bindings lets a replacement be chosen in the frame in which either of them removed the
    // focused object.
    if (!m_focused.IsAlive() && !m_focusables.IsEmpty()) FocusNext();
    if (m_bDrawOrderDirty) {
        // The counter is passed by reference and starts again at 0, so the whole tree is
        // renumbered instead of patched. This happens before the root's update, which then works
        // with the new order.
        int32_t iCounter = 0;
        m_pRoot->AssignDrawOrder(iCounter);
        m_bDrawOrderDirty = false;
    }
    m_pRoot->Update(fDt);
    if (m_pMessageManager != nullptr) m_pMessageManager->Update(fDt);
}

void CGUIManager::Shutdown() {
    if (m_pRoot == nullptr) return;  // not started, or shut down already
    // The script is told first, while stages, skins, sheets and display objects still exist and
    // its handler can reach them.
    CallLuaFunctionUnchecked("GUIManager.OnDestroying", "");
    if (m_pMessageManager != nullptr) base::mem::Delete(m_pMessageManager);
    m_pMessageManager = nullptr;
    if (IPadObserverRegistry* pRegistry = GetPadObserverRegistry()) pRegistry->RemoveObserver(&m_padObserver);
    // Drops the events still waiting in the observer, so none from before the shutdown is handled
    // after a later Init.
    m_padObserver.m_iEventCount = 0;
    // Bindings go before the display objects, so no binding is left to refresh while its possible
    // targets are being destroyed.
    DestroyBindings();
    // The children go before the skins and sheets they may refer to. The root itself survives for
    // now because DestroySkins still notifies it.
    m_pRoot->DestroyChildren();
    DestroySkins();
    DestroySymbolTables();
    DestroySpriteSheets();
    CEngine* pEngine = CEngine::GetInstancePtr();
    for (auto*& pFonts : m_pEngineFonts) {
        if (pFonts == nullptr) continue;
        // A null value marks a font file the engine could not load, so there is no item to
        // destroy. Without an engine the items are left alone and just the hash is freed.
        for (auto* e = pFonts->GetHead(); e != nullptr; e = e->m_pNext)
            if (pEngine != nullptr && e->GetValue() != nullptr) pEngine->DestroyItem(e->GetValue());
        base::mem::Delete(pFonts);
        // The null pointer makes GetEngineFont build a fresh hash for the slot if the manager is
        // initialised again.
        pFonts = nullptr;
    }
    m_fonts.Clear();
    m_persistentSounds.Resize(0);
    // The table holds plain pointers, so the stages are deleted one by one. The elements
    // themselves stay until Clear, which keeps m_pNext valid during the walk.
    for (auto* e = m_stages.GetHead(); e != nullptr; e = e->m_pNext) base::mem::Delete(e->GetValue());
    m_stages.Clear();
    m_pRoot->Release();
    base::mem::Delete(m_pRoot);
    // From here on the manager counts as not started: Update, RefreshRoot and a second Shutdown
    // return at once.
    m_pRoot = nullptr;
    m_focusables.Clear();
    m_focused.Reset();
    m_focusRoot.Reset();
    m_pressed.Reset();
    m_bDragging = false;
    DestroyAnimations();
    // Pools go last, so a sprite handed to ReleaseSprite2D during the teardown above still finds
    // its pool and is destroyed here with the others.
    DestroyPools();
}

void CGUIManager::ApplyScreenSize() {
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    SlotSize(0, fWidth, fHeight);
    // The scale is the size of slot 0 over the design size: a slot twice as wide as kDesignWidth
    // gives 2. Without an engine the size is 0, so the scale is 0 too and the conversions return 0
    // through Ratio.
    m_fScreenScaleX = fWidth / kDesignWidth;
    m_fScreenScaleY = fHeight / kDesignHeight;
    if (m_pRoot == nullptr) return;  // before the root exists only the scale is kept
    // The content is invalidated first, then an update with zero elapsed time rebuilds it without
    // advancing animations, and the redraw shows it at the new scale.
    m_pRoot->InvalidateContent();
    m_pRoot->Update(0.0f);
    m_pRoot->Redraw();
}

// ---- Message system

void CGUIManager::CreateMessageManager() {
    // A second call changes nothing and does not import the style script again.
    if (m_pMessageManager != nullptr) return;
    m_pMessageManager = base::mem::New<CMessageManager>(base::mem::E_ALLOC_GUI, this);
    PROJECT_GUARD(m_pMessageManager != nullptr, "gui", );
    // The member is set before the import, so code run by the script can already obtain the
    // manager through FindMessageManager. A failed import leaves the message manager in place,
    // without styles.
    if (CLuaLibraryManager::GetInstance()->ImportLibraryWithName(
            CRntString("MessageManager"), CRntString("gui/scripts/messagemanager.lua"), false) == 0)
        LOG_WARN("gui", "the message script \"gui/scripts/messagemanager.lua\" did not load; no message has a style");
}

CMessageManager* CGUIManager::FindMessageManager() {
    // Uses the pointer form of the singleton access, so asking before the GUI manager exists gives
    // null.
    const CGUIManager* pGUI = GetInstancePtr();
    return pGUI != nullptr ? pGUI->m_pMessageManager : nullptr;
}

// ---- Data bindings

bool CGUIManager::Bind(const char* pszName, const char* pszTypeLetter, const char* pszSourceSpec,
                       const char* pszTargetSpec, float fPeriod) {
    // Names are unique: binding a name already in use is refused and the existing binding stays
    // untouched. Unbind relies on this when it stops at the first match.
    if (pszName == nullptr || FindBinding(pszName) != nullptr) return false;
    auto* pBinding = base::mem::New<CBinding>(base::mem::E_ALLOC_GUI);
    PROJECT_GUARD(pBinding != nullptr, "gui", false);
    // The binding enters the list only after its Init succeeded, so RefreshBindings never meets
    // one that was refused.
    if (!pBinding->Init(pszName, pszSourceSpec, pszTypeLetter, pszTargetSpec, fPeriod)) {
        LOG_DEBUG("gui", "Binding '%s' refused", pszName);
        base::mem::Delete(pBinding);
        return false;
    }
    m_bindings.PushBack(pBinding);
    return true;
}

void CGUIManager::Unbind(const char* pszName) {
    for (auto* pNode = m_bindings.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        CBinding* pBinding = pNode->m_value;
        if (!(pBinding->GetName() == pszName)) continue;
        // The function returns right after removing the node, because the loop's next step would
        // read m_pNext from a node that is gone.
        m_bindings.RemoveNode(pNode);
        base::mem::Delete(pBinding);
        return;
    }
}

void CGUIManager::ForceRefreshBinding(const char* pszName) {
    if (CBinding* pBinding = FindBinding(pszName)) pBinding->ForceRefresh();
}

CBinding* CGUIManager::FindBinding(const char* pszName) const {
    if (pszName == nullptr) return nullptr;  // no name, no binding
    for (CBinding* pBinding : m_bindings)
        if (pBinding->GetName() == pszName) return pBinding;
    return nullptr;
}

void CGUIManager::RefreshBindings(float fDt) {
    if (m_bindings.IsEmpty()) return;
    // A target's script function may unbind: each binding is looked up again before its refresh.
    base::global::CRntVector<CBinding*> bindings;
    // The walk uses a copy because a script function called by Refresh may change m_bindings.
    // Contains compares addresses only, so a binding deleted meanwhile is skipped without being
    // touched.
    for (CBinding* pBinding : m_bindings) bindings.PushBack(pBinding);
    for (uint32_t i = 0; i < bindings.GetCount(); ++i)
        if (m_bindings.Contains(bindings[i])) bindings[i]->Refresh(fDt);
}

void CGUIManager::DestroyBindings() {
    for (CBinding* pBinding : m_bindings) base::mem::Delete(pBinding);
    m_bindings.Clear();
}

CDisplayObjectAnimationDef* CGUIManager::CreateAnimation(const char* pszName) {
    // An existing animation is neither replaced nor returned: the caller gets null and has to use
    // FindAnimation to reach it.
    if (FindAnimation(pszName) != nullptr) {
        LOG_DEBUG("gui", "Animation '%s' exists", pszName != nullptr ? pszName : "");
        return nullptr;
    }
    auto* pDef = base::mem::New<CDisplayObjectAnimationDef>(base::mem::E_ALLOC_GUI, CRntString(pszName));
    PROJECT_GUARD(pDef != nullptr, "gui", nullptr);
    m_animations.Insert(pszName, pDef);
    return pDef;
}

CSkin* CGUIManager::CreateSkin(const char* pszName) {
    if (FindSkin(pszName) != nullptr) return nullptr;
    auto* pSkin = base::mem::New<CSkin>(base::mem::E_ALLOC_GUI, CRntString(pszName));
    PROJECT_GUARD(pSkin != nullptr, "gui", nullptr);
    m_skins.Insert(pszName, pSkin);
    // The first skin made while there is no default becomes the default. The same happens again
    // after the default skin was destroyed.
    if (m_pDefaultSkin == nullptr) m_pDefaultSkin = pSkin;
    return pSkin;
}

void CGUIManager::LoadSkin(const char* pszName) {
    // The name is both the skin and its script: "classic" is read from "gui/scripts/classic.lua".
    // LoadSkin creates no CSkin itself; this test finds one only once CreateSkin has added it.
    if (pszName == nullptr || FindSkin(pszName) != nullptr) return;
    CRntString sPath("gui/scripts/");
    sPath += pszName;
    sPath += ".lua";
    if (!CLuaLibraryManager::GetInstance()->ImportLibraryWithName(CRntString(pszName), sPath, false))
        LOG_DEBUG("gui", "Skin '%s' failed to import", pszName);
}

void CGUIManager::DestroySkin(const char* pszName) {
    CSkin* pSkin = FindSkin(pszName);
    if (pSkin == nullptr) return;  // no skin of that name
    // No object keeps a definition of the skin.
    if (m_pRoot != nullptr) m_pRoot->OnSkinDestroyed(pSkin);
    // No other skin takes over as default. The pointer stays null until SetDefaultSkin names an
    // existing skin or CreateSkin makes a new one.
    if (m_pDefaultSkin == pSkin) m_pDefaultSkin = nullptr;
    m_skins.Remove(pszName);
    base::mem::Delete(pSkin);
}

void CGUIManager::SetDefaultSkin(const char* pszName) {
    // An unknown name leaves the current default in place.
    if (CSkin* pSkin = FindSkin(pszName)) m_pDefaultSkin = pSkin;
}

CSkin* CGUIManager::FindSkin(const char* pszName) const {
    const auto* e = m_skins.FindByName(pszName);
    return e != nullptr ? e->GetValue() : nullptr;
}

void CGUIManager::DestroySkins() {
    // Each pass removes the head, so the loop ends with an empty table. The root is told before
    // the skin is deleted, so display objects can let go of its definitions while they are still
    // valid.
    while (m_skins.GetHead() != nullptr) {
        CSkin* pSkin = m_skins.GetHead()->GetValue();
        if (m_pRoot != nullptr) m_pRoot->OnSkinDestroyed(pSkin);
        m_skins.RemoveElement(m_skins.GetHead());
        base::mem::Delete(pSkin);
    }
    m_pDefaultSkin = nullptr;
}

void CGUIManager::DestroyAnimations() {
    for (auto* e = m_animations.GetHead(); e != nullptr; e = e->m_pNext) base::mem::Delete(e->GetValue());
    m_animations.Clear();
}

CDisplayObjectAnimationDef* CGUIManager::FindAnimation(const char* pszName) const {
    const auto* e = m_animations.FindByName(pszName);
    return e != nullptr ? e->GetValue() : nullptr;
}

CStage* CGUIManager::FindStage(const char* pszName) const {
    auto* e = m_stages.FindByName(pszName);
    return e != nullptr ? e->GetValue() : nullptr;
}

CStage* CGUIManager::FindStageOfSlot(int32_t iSlot) const {
    // The table is keyed by name, so a slot is found by walking all stages. None of the stages
    // made from kStages uses slot 5, so for them that slot gives null.
    for (auto* e = m_stages.GetHead(); e != nullptr; e = e->GetNext())
        if (e->GetValue()->GetSceneSlot() == iSlot) return e->GetValue();
    return nullptr;
}

void CGUIManager::ShowStage(const char* pszName) {
    CStage* pStage = FindStage(pszName);
    if (pStage == nullptr) {
        LOG_DEBUG("gui", "No stage '%s' to show", pszName != nullptr ? pszName : "");
        return;
    }
    // The same three calls Init makes for the stages that start enabled; a stage enabled without
    // them would lack its blend and camera settings.
    pStage->SetEnabled(true);
    pStage->ApplySceneBlend();
    pStage->ApplyCamera();
}

void CGUIManager::RefreshRoot() {
    if (m_pRoot == nullptr) return;  // not started, or shut down
    // Zero elapsed time brings the tree up to date without moving animations forward.
    m_pRoot->Update(0.0f);
    m_pRoot->Redraw();
}

// ---- Screens built by scripts

CDisplayObjectRef CGUIManager::CreateScriptComponent(const char* pszPath, const char* pszInstanceName) {
    PROJECT_ASSERT(pszPath != nullptr);
    // The library name is the file name without directory and extension: "gui/scripts/pause.lua"
    // gives "pause". The dot is searched after the last slash, so a dot in a directory name does
    // not cut the name short.
    const char* pBase = std::strrchr(pszPath, '/');
    pBase = pBase != nullptr ? pBase + 1 : pszPath;
    const char* pDot = std::strrchr(pBase, '.');
    const size_t uLength = pDot != nullptr ? size_t(pDot - pBase) : std::strlen(pBase);
    char szLibrary[256];
    // The name must have 1 to 255 characters, which leaves room for the terminator in the buffer.
    // A path such as "gui/scripts/.lua" gives length 0 and an empty reference.
    PROJECT_GUARD(uLength > 0 && uLength < sizeof(szLibrary), "gui", CDisplayObjectRef());
    std::memcpy(szLibrary, pBase, uLength);
    szLibrary[uLength] = '\0';
    return CallCreate(szLibrary, pszPath, pszInstanceName, false, nullptr);
}

CDisplayObjectRef CGUIManager::CreateScriptComponentEx(const char* pszName, CProps* pProps,
                                                       const char* pszInstanceName) {
    // An empty name would turn into the path "gui/scripts/.lua", so it is refused before anything
    // is imported.
    if (pszName == nullptr || pszName[0] == '\0') return CDisplayObjectRef();
    CRntString sPath("gui/scripts/");
    sPath += pszName;
    sPath += ".lua";
    return CallCreate(pszName, sPath.CStr(), pszInstanceName, true, pProps);
}

CDisplayObjectRef CGUIManager::CallCreate(const char* pszLibrary, const char* pszPath, const char* pszInstanceName,
                                          bool bWithTable, CProps* pProps) {
    if (CLuaLibraryManager::GetInstance()->ImportLibraryWithName(CRntString(pszLibrary), CRntString(pszPath), false) ==
        0) {
        LOG_DEBUG("gui", "Script component '%s' failed to import", pszPath);
        return CDisplayObjectRef();
    }
    lua_State* pState = g_pScriptState;
    // The import needs a script state; without one nothing was imported.
    if (pState == nullptr) return CDisplayObjectRef();
    // The stack height on entry. Each way out from here restores it, so neither a failed lookup
    // nor leftover results pile up on the shared script stack.
    const int iTop = lua_gettop(pState);
    // The script is expected to leave a global table named like the library, with a function
    // Create in it. If either is missing, the caller gets an empty reference.
    lua_getglobal(pState, pszLibrary);
    if (!lua_istable(pState, -1)) {
        lua_settop(pState, iTop);
        return CDisplayObjectRef();
    }
    lua_getfield(pState, -1, "Create");
    if (!lua_isfunction(pState, -1)) {
        lua_settop(pState, iTop);
        return CDisplayObjectRef();
    }
    // Removes the library table from below the function. Lua's calling convention wants the
    // function directly under its arguments.
    lua_remove(pState, -2);
    // A null name is passed as an empty string, because lua_pushstring would push nil for null and
    // Create would receive no string.
    lua_pushstring(pState, pszInstanceName != nullptr ? pszInstanceName : "");
    int iArgs = 1;
    if (bWithTable) {
        LuaPushProps(pState, pProps);
        // The count must match what was pushed: 1 for the name alone, 2 when the property table
        // follows it.
        ++iArgs;
    }
    // Starts out empty, so a first character other than the terminator after the call means that
    // an error text was written.
    char szError[256] = {};
    CDisplayObject* pObject = nullptr;
    const bool bObject = GetDisplayObjectScriptValues().CallLuaReturningDisplayObject(pState, iArgs, szError, pObject);
    lua_settop(pState, iTop);
    if (szError[0] != '\0') LOG_DEBUG("gui", "%s.Create failed: %s", pszLibrary, szError);
    // The result is wrapped in a weak reference, so a caller may keep it and will read null once
    // the object has been destroyed.
    return CDisplayObjectRef(bObject ? pObject : nullptr);
}

CDisplayObject* CGUIManager::CreateDisplayObjectOfType(const CType* pType) {
    if (pType == nullptr || pType->GetFactory() == nullptr) return nullptr;  // unknown or abstract type
    CTypedObject* pObject = pType->GetFactory()(base::mem::E_ALLOC_GUI);
    if (pObject == nullptr) return nullptr;  // the factory may refuse
    // The factory returns a general typed object. The type is checked before the downcast, and an
    // object that is not a display object is deleted here because no caller would ever receive it.
    if (!pObject->IsA(CDisplayObject::GetStaticType())) {
        base::mem::Delete(pObject);
        return nullptr;
    }
    return static_cast<CDisplayObject*>(pObject);
}

void CGUIManager::DestroyDisplayObject(CDisplayObject* pObject) {
    if (pObject == nullptr) return;  // destroying nothing is allowed, as with delete
    // The object leaves its parent first, so the tree holds no pointer to it while it is released
    // and deleted.
    CDisplayObjectContainer::Unlink(pObject);
    pObject->Release();
    base::mem::Delete(pObject);
}

// ---- Fonts

void CGUIManager::AddFont(const char* pszName, const char* pszFontFile, const char* pszSecondName, int32_t iKind,
                          bool bFlag) {
    PROJECT_ASSERT(pszName != nullptr);
    // Adding a name again replaces its description. Engine fonts are kept by file, not by name, so
    // those already made for the former file stay until Shutdown.
    m_fonts.Remove(pszName);
    SFontInfo info;
    info.m_sFontFile = CRntString(pszFontFile != nullptr ? pszFontFile : "");
    info.m_sSecondName = CRntString(pszSecondName != nullptr ? pszSecondName : "");
    // Outline kinds are 0 to 2; any other is none.
    info.m_iKind = iKind >= 0 && iKind <= 2 ? iKind : 0;
    info.m_bFlag = bFlag;
    m_fonts.Insert(pszName, info);
    // A font without a file keeps its entry, so its other values can be queried, but GetEngineFont
    // returns null for it.
    if (info.m_sFontFile.IsEmpty()) return;
    for (int32_t iSlot = 0; iSlot < kSceneSlots; ++iSlot) {
        // GetEngineFont makes the slot's item when its hash lacks the file.
        GetEngineFont(pszName, iSlot);
    }
}

CRntString CGUIManager::GetFontFile(const char* pszName) const {
    auto* e = m_fonts.FindByName(pszName);
    return e != nullptr ? e->GetValue().m_sFontFile : CRntString("");
}

CRntString CGUIManager::GetFontSecondName(const char* pszName) const {
    auto* e = m_fonts.FindByName(pszName);
    return e != nullptr ? e->GetValue().m_sSecondName : CRntString("");
}

int32_t CGUIManager::GetFontKind(const char* pszName) const {
    auto* e = m_fonts.FindByName(pszName);
    // An unknown name gives 0, the same value AddFont stores for a kind out of range.
    return e != nullptr ? e->GetValue().m_iKind : 0;
}

bool CGUIManager::GetFontFlag(const char* pszName) const {
    auto* e = m_fonts.FindByName(pszName);
    return e != nullptr && e->GetValue().m_bFlag;
}

CFont* CGUIManager::GetEngineFont(const char* pszName, int32_t iSlot) {
    auto* e = m_fonts.FindByName(pszName);
    // The slot is checked here because it indexes m_pEngineFonts directly below.
    if (e == nullptr || e->GetValue().m_sFontFile.IsEmpty() || iSlot < 0 || iSlot >= kSceneSlots) return nullptr;
    const CRntString& sFile = e->GetValue().m_sFontFile;
    if (m_pEngineFonts[iSlot] == nullptr) {
        m_pEngineFonts[iSlot] = base::mem::New<CRntHash<CFont*>>(base::mem::E_ALLOC_GUI, 37u);
        if (m_pEngineFonts[iSlot] == nullptr) return nullptr;  // allocation refused
    }
    CRntHash<CFont*>& fonts = *m_pEngineFonts[iSlot];
    // The key is the file, so two font names with the same file share one engine font per slot. A
    // stored null also counts as found: a file that failed once is not tried again for this slot.
    if (auto* pFound = fonts.Find(sFile)) return pFound->GetValue();
    CEngine* pEngine = CEngine::GetInstance();
    CFont* pFont = pEngine->CreateFont(sFile.CStr());
    if (pFont == nullptr) {
        // Said once by the engine; the slot keeps no font for the file from now on.
        fonts.Insert(sFile, nullptr);
        return nullptr;
    }
    // The font belongs to this slot's scene, which is why each slot has its own hash and its own
    // item for the same file.
    pEngine->AddItemToSceneSlot(pFont, iSlot);
    fonts.Insert(sFile, pFont);
    return pFont;
}

// ---- Sprite2D pools

CGUIManager::SSprite2DPool* CGUIManager::FindPool(const char* pszTexture) const {
    auto* e = m_sprite2DPools.FindByName(pszTexture);
    return e != nullptr ? e->GetValue() : nullptr;
}

const CGUIManager::SSprite2DPool* CGUIManager::FindSprite2DPool(const char* pszTexture) const {
    return FindPool(pszTexture);
}

void CGUIManager::CreateSprite2DPool(const char* pszTexture, uint32_t uCount) {
    // An existing pool is left as it is; a second call with a larger count does not enlarge it.
    if (pszTexture == nullptr || pszTexture[0] == '\0' || FindPool(pszTexture) != nullptr) return;
    SSprite2DPool* pPool = base::mem::New<SSprite2DPool>(base::mem::E_ALLOC_GUI);
    PROJECT_GUARD(pPool != nullptr, "gui", );
    if (uCount > 0) {
        pPool->m_ppSprites = base::mem::NewArray<CSprite2D*>(uCount, base::mem::E_ALLOC_GUI);
        // Without the array the pool still exists with capacity 0: TakeSprite2D finds it empty,
        // and ReleaseSprite2D destroys sprites instead of storing them.
        if (pPool->m_ppSprites == nullptr) uCount = 0;
    }
    pPool->m_uCapacity = uCount;
    CEngine* pEngine = CEngine::GetInstance();
    for (uint32_t i = 0; i < uCount; ++i) {
        CSprite2D* pSprite = pEngine->CreateSprite2D(pszTexture);
        // Refused sprites leave no gaps. If 8 are asked for and 2 are refused, m_uCount is 6 and
        // the capacity stays 8, so entries 0 to 5 are filled and two more sprites can be returned
        // later.
        if (pSprite == nullptr) continue;
        pPool->m_ppSprites[pPool->m_uCount++] = pSprite;
        // Remembers which pool the sprite was made for. FindPoolOf falls back on this record when
        // the sprite's resource gives no name.
        m_pooledSprites.PushBack(SPooledSprite{pSprite, CRntString(pszTexture)});
    }
    m_sprite2DPools.Insert(pszTexture, pPool);
    if (pPool->m_uCount > m_uLargestPoolFill) m_uLargestPoolFill = pPool->m_uCount;
}

CSprite2D* CGUIManager::TakeSprite2D(const char* pszTexture, int32_t iSlot) {
    SSprite2DPool* pPool = FindPool(pszTexture);
    // Null tells the caller to make a sprite itself, as CreateSymbolSprite does; the pool does not
    // grow on demand.
    if (pPool == nullptr || pPool->m_uCount == 0) return nullptr;
    // Entries 0 to m_uCount - 1 are the sprites at rest, and the last one is taken first. With a
    // count of 6, entry 5 is handed out and the count becomes 5.
    CSprite2D* pSprite = pPool->m_ppSprites[--pPool->m_uCount];
    pPool->m_ppSprites[pPool->m_uCount] = nullptr;
    CEngine::GetInstance()->AddItemToSceneSlot(pSprite, iSlot);
    return pSprite;
}

CGUIManager::SSprite2DPool* CGUIManager::FindPoolOf(CSprite2D* pSprite) const {
    // The texture the sprite shows now decides, so a sprite whose texture was changed goes to the
    // pool of that texture, where TakeSprite2D expects it. A named texture without a pool gives
    // null; the records are not consulted then.
    if (base::res::CRes* pRes = pSprite->GetResource()) {
        const char* pszName = pRes->GetName().GetText();
        if (pszName != nullptr && pszName[0] != '\0') return FindPool(pszName);
    }
    for (uint32_t i = 0; i < m_pooledSprites.GetCount(); ++i)
        if (m_pooledSprites[i].m_pSprite == pSprite) return FindPool(m_pooledSprites[i].m_sPool.CStr());
    return nullptr;
}

void CGUIManager::ReleaseSprite2D(CSprite2D* pSprite) {
    if (pSprite == nullptr) return;  // releasing nothing is allowed
    CEngine* pEngine = CEngine::GetInstance();
    SSprite2DPool* pPool = FindPoolOf(pSprite);
    pSprite->SetVisible(false);
    if (pPool != nullptr) {
        pEngine->RemoveItemFromScene(pSprite);
        // The array has exactly m_uCapacity entries, so this test keeps the store below in bounds.
        // The sprite's record stays while it rests in the pool.
        if (pPool->m_uCount < pPool->m_uCapacity) {
            pPool->m_ppSprites[pPool->m_uCount++] = pSprite;
            if (pPool->m_uCount > m_uLargestPoolFill) m_uLargestPoolFill = pPool->m_uCount;
            return;
        }
    }
    // A full pool, or none: the sprite goes, and with it its record.
    for (uint32_t i = 0; i < m_pooledSprites.GetCount(); ++i) {
        if (m_pooledSprites[i].m_pSprite != pSprite) continue;
        const uint32_t uLast = m_pooledSprites.GetCount() - 1;
        // The last record fills the gap, since lookups go by pointer and order does not matter.
        // With 5 records and a match at 1, record 4 is copied to 1 and the list shrinks to 4.
        if (i != uLast) m_pooledSprites[i] = m_pooledSprites[uLast];
        m_pooledSprites.Resize(uLast);
        break;
    }
    pEngine->DestroyItem(pSprite);
}

void CGUIManager::DestroyPools() {
    CEngine* pEngine = CEngine::GetInstancePtr();
    for (auto* e = m_sprite2DPools.GetHead(); e != nullptr; e = e->m_pNext) {
        SSprite2DPool* pPool = e->GetValue();
        // Covers the sprites at rest in the pool. One that is still handed out is destroyed by its
        // later ReleaseSprite2D, which then finds no pool for it.
        for (uint32_t i = 0; i < pPool->m_uCount; ++i)
            if (pEngine != nullptr) pEngine->DestroyItem(pPool->m_ppSprites[i]);
        if (pPool->m_ppSprites != nullptr) base::mem::DeleteArray(pPool->m_ppSprites);
        base::mem::Delete(pPool);
    }
    m_sprite2DPools.Clear();
    m_pooledSprites.Resize(0);
}

// ---- Sprite sheets

CSpriteSheet* CGUIManager::AddSpriteSheet(const char* pszName, float fWidth, float fHeight) {
    PROJECT_ASSERT(pszName != nullptr);
    // A sheet that already exists is returned as it is, and the size passed in is ignored.
    if (CSpriteSheet* pFound = FindSpriteSheet(pszName)) return pFound;
    // A negative size is none (0 texels), NaN too; a size past the range is held to it.
    const auto texels = [](float f) { return base::math::TruncToUInt32(f + 0.5f); };
    // Adding one half before truncating rounds to the nearest texel: 255.4 becomes 255 and 255.5
    // becomes 256.
    CSpriteSheet* pSheet =
        base::mem::New<CSpriteSheet>(base::mem::E_ALLOC_GUI, CRntString(pszName), texels(fWidth), texels(fHeight));
    PROJECT_GUARD(pSheet != nullptr, "gui", nullptr);
    m_spriteSheets.Insert(pszName, pSheet);
    return pSheet;
}

CSpriteSheet* CGUIManager::FindSpriteSheet(const char* pszName) const {
    auto* e = m_spriteSheets.FindByName(pszName);
    return e != nullptr ? e->GetValue() : nullptr;
}

CSpriteSheetItem* CGUIManager::FindSpriteSheetItem(const char* pszName) const {
    auto* e = m_spriteSheetItems.FindByName(pszName);
    return e != nullptr ? e->GetValue() : nullptr;
}

CSpriteSheetItem* CGUIManager::AddSpriteSheetItem(const char* pszItem, const char* pszSheet, CProps& props) {
    PROJECT_ASSERT(pszItem != nullptr && pszSheet != nullptr);
    // An empty sheet name selects the sheet that holds the aliases.
    const char* pszSheetName = pszSheet[0] != '\0' ? pszSheet : kAliasSheet;
    CSpriteSheet* pSheet = FindSpriteSheet(pszSheetName);
    if (pSheet == nullptr) {
        static const CRntString s_width("TextureWidth"), s_height("TextureHeight");
        int32_t iWidth = 0;
        int32_t iHeight = 0;
        // The size is read only when this call has to create the sheet. A property that is missing
        // or not of type 'i' leaves 0.
        if (props.GetType(s_width) == 'i') props.GetInt(s_width, iWidth, false);
        if (props.GetType(s_height) == 'i') props.GetInt(s_height, iHeight, false);
        pSheet = AddSpriteSheet(pszSheetName, static_cast<float>(iWidth), static_cast<float>(iHeight));
        if (pSheet == nullptr) return nullptr;  // allocation refused
    }
    CSpriteSheetItem* pItem = pSheet->AddItem(CRntString(pszItem), props);
    // The first item with a name owns the entry in the manager-wide lookup. An item of the same
    // name in another sheet is still created and returned, but is reached through its own sheet.
    if (pItem != nullptr && FindSpriteSheetItem(pszItem) == nullptr) m_spriteSheetItems.Insert(pszItem, pItem);
    return pItem;
}

void CGUIManager::SetSpriteSheetItemAlias(const char* pszAlias, const char* pszItem, bool bNotify) {
    PROJECT_ASSERT(pszAlias != nullptr && pszItem != nullptr);
    // Makes sure the alias sheet exists; when it does, the call just finds it.
    AddSpriteSheet(kAliasSheet, 0.0f, 0.0f);
    // The former alias goes before the new target is looked up, so an unknown target leaves the
    // alias removed instead of pointing at the old item.
    DestroySpriteSheetItem(pszAlias, bNotify);
    if (FindSpriteSheetItem(pszItem) == nullptr) return;  // no such item: the alias stays removed
    static const CRntString s_init("InitFromSpriteSheetItemFrame0");
    CProps props;
    // An alias is an ordinary item of the alias sheet whose first frame is initialised from the
    // item named here.
    props.AddString(s_init, pszItem);
    AddSpriteSheetItem(pszAlias, kAliasSheet, props);
}

void CGUIManager::ForgetSpriteSheetItem(CSpriteSheetItem* pItem, bool bNotify) {
    // Display objects are told while the item still exists. This function must therefore run
    // before the sheet removes the item, whose name is also read below.
    if (bNotify && m_pRoot != nullptr) m_pRoot->OnSpriteSheetItemDestroyed(pItem);
    auto* e = m_spriteSheetItems.Find(pItem->GetName());
    // Another sheet's item may hold this name in the lookup. The pointer comparison keeps that
    // entry when a namesake is destroyed.
    if (e != nullptr && e->GetValue() == pItem) m_spriteSheetItems.RemoveElement(e);
}

void CGUIManager::DestroySpriteSheetItem(const char* pszAlias, bool bNotify) {
    PROJECT_ASSERT(pszAlias != nullptr);
    // Searches the alias sheet alone, so an item of a regular sheet is not removed by this call
    // even if it has that name.
    CSpriteSheet* pAliases = FindSpriteSheet(kAliasSheet);
    CSpriteSheetItem* pItem = pAliases != nullptr ? pAliases->FindItem(CRntString(pszAlias)) : nullptr;
    if (pItem == nullptr) return;  // no such alias
    ForgetSpriteSheetItem(pItem, bNotify);
    pAliases->RemoveItem(pItem->GetName());
}

void CGUIManager::DestroySpriteSheet(const char* pszName, bool bNotify) {
    PROJECT_ASSERT(pszName != nullptr);
    auto* e = m_spriteSheets.FindByName(pszName);
    if (e == nullptr) return;  // no such sheet
    CSpriteSheet* pSheet = e->GetValue();
    // Aliases copying this sheet's items would keep its address: they go first.
    CSpriteSheet* pAliases = FindSpriteSheet(kAliasSheet);
    // When the alias sheet itself is being destroyed, its items are handled by the general loop
    // further down.
    if (pAliases != nullptr && pAliases != pSheet) {
        for (auto* a = pAliases->GetItems().GetHead(); a != nullptr;) {
            CSpriteSheetItem* pAlias = a->GetValue();
            // Advances before the alias may be removed, because RemoveItem takes the current
            // element out of the list being walked.
            a = a->m_pNext;
            if (pAlias->GetSheet() != pSheet) continue;
            ForgetSpriteSheetItem(pAlias, bNotify);
            pAliases->RemoveItem(pAlias->GetName());
        }
    }
    // The items are only forgotten here and stay in the sheet until it is deleted, so the walk can
    // continue through them.
    for (auto* i = pSheet->GetItems().GetHead(); i != nullptr; i = i->m_pNext)
        ForgetSpriteSheetItem(i->GetValue(), bNotify);
    m_spriteSheets.RemoveElement(e);
    base::mem::Delete(pSheet);
}

void CGUIManager::DestroySpriteSheets() {
    // The lookup holds plain pointers to items that belong to the sheets, so it is emptied first.
    // Display objects are not notified here; Shutdown has already destroyed the root's children by
    // then.
    m_spriteSheetItems.Clear();
    for (auto* e = m_spriteSheets.GetHead(); e != nullptr; e = e->m_pNext) base::mem::Delete(e->GetValue());
    m_spriteSheets.Clear();
}

// ---- Symbol tables

bool CGUIManager::AddSymbolTable(int32_t iIndex, const char* pszName) {
    PROJECT_ASSERT(pszName != nullptr);
    PROJECT_GUARD(iIndex >= 0 && iIndex < kSymbolTableSlots, "gui", false);
    const uint32_t uIndex = static_cast<uint32_t>(iIndex);
    // Fills the list with null up to the wanted index: index 3 on an empty list creates entries 0
    // to 3, of which 0 to 2 stay null until they are added themselves.
    while (m_symbolTables.GetCount() <= uIndex)
        if (!m_symbolTables.PushBack(nullptr)) return false;
    if (m_symbolTables[uIndex] != nullptr) {
        LOG_DEBUG("gui", "Symbol table %d replaced", static_cast<int>(iIndex));
        base::mem::Delete(m_symbolTables[uIndex]);
        // Cleared before the new allocation, so a failure leaves an empty slot instead of a
        // pointer to the deleted table.
        m_symbolTables[uIndex] = nullptr;
    }
    m_symbolTables[uIndex] = base::mem::New<CSymbolTable>(base::mem::E_ALLOC_GUI, CRntString(pszName));
    return m_symbolTables[uIndex] != nullptr;
}

CSymbolTable* CGUIManager::GetSymbolTable(int32_t iIndex) const {
    // Null stands both for an index outside the list and for an entry that was filled in without a
    // table.
    if (iIndex < 0 || static_cast<uint32_t>(iIndex) >= m_symbolTables.GetCount()) return nullptr;
    return m_symbolTables[static_cast<uint32_t>(iIndex)];
}

bool CGUIManager::AddSymbolGlyphTable(int32_t iIndex, const char* pszName, const char* pszPath, const char* pszText) {
    CSymbolTable* pTable = GetSymbolTable(iIndex);
    if (pTable == nullptr) {
        LOG_DEBUG("gui", "No symbol table %d for the glyph table '%s'", static_cast<int>(iIndex),
                  pszName != nullptr ? pszName : "");
        return false;
    }
    return pTable->AddGlyphTable(pszName, pszPath, pszText);
}

bool CGUIManager::GetSymbolGlyph(const char* pszFont, int32_t iIndex, uint32_t uCode, SSymbolGlyph& glyph) {
    // Glyph data is read from the font of slot 0, whichever stage the sprite is meant for.
    CFont* pFont = GetEngineFont(pszFont, 0);
    CSymbolTable* pTable = GetSymbolTable(iIndex);
    if (pFont == nullptr || pTable == nullptr) return false;  // font or symbol table not loaded
    const base::global::CStrId table(pTable->GetName().CStr());
    CVector2D vStart;
    CVector2D vExtent;
    CVector2D vSize;
    pFont->GetSymbolMetrics(table, uCode, vStart, vExtent);
    pFont->GetSymbolSize(table, uCode, vSize);
    glyph.pszTexture = pFont->GetTextureName();
    glyph.fPixelWidth = vSize.x;
    glyph.fPixelHeight = vSize.y;
    glyph.vUVStart = vStart;
    // The second metric serves as an end coordinate, not a length: CreateSymbolSprite passes it to
    // SetTexCoordEnd unchanged.
    glyph.vUVEnd = vExtent;
    return true;
}

CSprite2D* CGUIManager::CreateSymbolSprite(uint32_t uCode, int32_t iIndex, const char* pszFont, int32_t iStage,
                                           bool& bPooled) {
    bPooled = false;
    SSymbolGlyph glyph;
    if (!GetSymbolGlyph(pszFont, iIndex, uCode, glyph) || glyph.pszTexture == nullptr)
        return nullptr;  // no glyph for this code
    CSprite2D* pSprite = TakeSprite2D(glyph.pszTexture, iStage);
    // Tells the caller whether the sprite came from a pool or was created for this call.
    bPooled = pSprite != nullptr;
    CEngine* pEngine = CEngine::GetInstance();
    if (pSprite == nullptr) {
        pSprite = pEngine->CreateSprite2D(glyph.pszTexture);
        if (pSprite == nullptr) return nullptr;  // the texture may be missing
        pEngine->AddItemToSceneSlot(pSprite, iStage);
    }
    pSprite->SetTexCoordStart(glyph.vUVStart);
    pSprite->SetTexCoordEnd(glyph.vUVEnd);
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    SlotSize(iStage, fWidth, fHeight);
    const CVector2D vSize = DesignToScreen(CVector2D(glyph.fPixelWidth, glyph.fPixelHeight), iStage);
    // The height is converted from a fraction of the slot's height to units of its width. In a
    // 1280 x 720 slot a height of 0.1 is 72 pixels, and 0.1 / 1.778 gives 0.05625, which is 72 /
    // 1280. An unknown height uses the ratio 1.
    pSprite->SetSize(CVector2D(vSize.x, vSize.y / (fHeight > 0.0f ? fWidth / fHeight : 1.0f)));
    return pSprite;
}

void CGUIManager::DestroySymbolTables() {
    for (uint32_t i = 0; i < m_symbolTables.GetCount(); ++i) base::mem::Delete(m_symbolTables[i]);
    m_symbolTables.Resize(0);
}

// ---- Persistent sounds

void CGUIManager::PrefetchPersistentSound(const char* pszName) {
    PROJECT_ASSERT(pszName != nullptr);
    const CRntString sName(pszName);
    // Each name is kept once. This function records the name and loads nothing itself.
    for (uint32_t i = 0; i < m_persistentSounds.GetCount(); ++i)
        if (m_persistentSounds[i] == sName) return;
    m_persistentSounds.PushBack(sName);
}

// ---- Coordinates

CVector2D CGUIManager::ScreenToCentered(const CVector2D& p, int32_t iSlot) const {
    float w = 0.0f;
    float h = 0.0f;
    SlotSize(iSlot, w, h);
    // k is the visible height when the width counts as 2. For 1280 x 720 it is 1.125, so y runs
    // from -0.5625 to 0.5625 while x runs from -1 to 1, and the screen centre maps to (0, 0).
    const float k = Ratio(2.0f * h, w);
    return CVector2D(2.0f * p.x - 1.0f, k * p.y - k / 2.0f);
}

CVector2D CGUIManager::ScreenToAspect(const CVector2D& p, int32_t iSlot) const {
    float w = 0.0f;
    float h = 0.0f;
    SlotSize(iSlot, w, h);
    // Expresses y in units of the width: in a 1280 x 720 slot the bottom edge, y = 1, becomes
    // 0.5625. An empty slot gives y = 0.
    return CVector2D(p.x, Ratio(p.y * h, w));
}

CVector2D CGUIManager::DesignToScreen(const CVector2D& p, int32_t iSlot) const {
    float w = 0.0f;
    float h = 0.0f;
    SlotSize(iSlot, w, h);
    // The scale turns design units into pixels of slot 0, and the division makes them a fraction
    // of the given slot. With a scale of 2 and a width of 1280, x = 64 becomes 128 / 1280 = 0.1.
    return CVector2D(Ratio(m_fScreenScaleX * p.x, w), Ratio(m_fScreenScaleY * p.y, h));
}

CVector2D CGUIManager::ScreenToDesign(const CVector2D& p, int32_t iSlot) const {
    float w = 0.0f;
    float h = 0.0f;
    SlotSize(iSlot, w, h);
    // The inverse of DesignToScreen, rounded to whole design units so that small float errors
    // vanish: 0.1 x 1280 / 2 gives 64 again. Halves round up, also below zero: -2.5 becomes -2.
    return CVector2D(std::floor(Ratio(w * p.x, m_fScreenScaleX) + 0.5f),
                     std::floor(Ratio(h * p.y, m_fScreenScaleY) + 0.5f));
}

CVector2D CGUIManager::ScreenToPixels(const CVector2D& p, int32_t iSlot) const {
    float w = 0.0f;
    float h = 0.0f;
    SlotSize(iSlot, w, h);
    // Rounds down to the pixel that contains the point. The far edge, 1.0, gives the full width or
    // height, which is one past the last pixel index.
    return CVector2D(std::floor(w * p.x), std::floor(h * p.y));
}

CVector2D CGUIManager::SnapToPixels(const CVector2D& p, int32_t iSlot) const {
    float w = 0.0f;
    float h = 0.0f;
    SlotSize(iSlot, w, h);
    // Rounds up to the next pixel boundary and returns a fraction again: in a width of 1280,
    // 0.1001 is 128.128 pixels, becomes 129 and returns as about 0.1008. Points already on a
    // boundary stay, apart from float rounding.
    return CVector2D(Ratio(std::ceil(w * p.x), w), Ratio(std::ceil(h * p.y), h));
}

bool CGUIManager::GetSceneSlotSize(int32_t iSlot, int& iWidth, int& iHeight) {
    // Both outputs are zeroed before the engine is asked, so a caller that ignores the result
    // reads 0 x 0 when there is no engine.
    iWidth = 0;
    iHeight = 0;
    CEngine* pEngine = CEngine::GetInstancePtr();
    // Tools and tests may run the GUI without an engine: every slot is then empty.
    return pEngine != nullptr && pEngine->GetSceneSlotSize(iSlot, iWidth, iHeight);
}

}  // namespace GUI
