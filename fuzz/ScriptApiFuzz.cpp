// The script libraries' functions called with arguments made from the input:
// the table and the function are chosen by the input, the arguments are
// numbers (NaN, infinities, huge values), texts, tables, vectors, functions and
// entity and display-object handles, live and dead. Each call runs in a
// protected call, so its Lua errors are expected; a crash or a sanitizer
// report is the fault. A new family joins by its row in its library's table;
// functions that end the program or write saves and achievements are left out
// by name. The GUI's tree is made again after each input ("Panel.Label" under
// the root), and objects a call handed out without parent are destroyed then,
// as a script would destroy them.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <lua.hpp>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ScriptApiFuzz.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptState.h"
#include "game/core/script/ScriptVector.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"
#include "script/types/DisplayObjectScriptType.h"
#include "script/types/EntityScriptType.h"

using base::global::CRntString;

namespace {

using fuzz::CInputReader;

constexpr const char kLiveName[] = "Hero";

struct SWorld {
    lua_State* pState = nullptr;
    std::vector<fuzz::SScriptApiLibrary> libraries;
    int iDeadHandle = LUA_NOREF;
    int iDeadDisplayObject = LUA_NOREF;
    // Objects handed to the script without parent during the current input.
    std::vector<GUI::CDisplayObjectRef> loose;
};

// The GUI manager over the engine, with the classes registered for creation by name.
void StartGui() {
    CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    if (FindType(CRntString("CDisplayObjectContainer")) == nullptr) RegisterAllTypes();
    InstallDisplayObjectScriptValues();
    GUI::CGUIManager::GetInstance()->Init();
}

// The root's children replaced by a container "Panel" holding a label "Label".
void ResetGuiTree() {
    GUI::CDisplayObjectContainer* pRoot = GUI::CGUIManager::GetInstance()->GetRoot();
    if (pRoot == nullptr) return;
    pRoot->DestroyChildren();
    auto* pPanel = base::mem::New<GUI::CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
    pPanel->Init(CRntString("Panel"), nullptr);
    pRoot->AddChild(pPanel);
    GUI::CDisplayObject* pLabel = GUI::CGUIManager::CreateDisplayObjectOfType(FindType(CRntString("CLabel")));
    if (pLabel == nullptr) return;
    pLabel->Init(CRntString("Label"), nullptr);
    pPanel->AddChild(pLabel);
}

// Notes the parentless display objects among the values above iTop.
void NoteLooseObjects(lua_State* pState, int iTop, SWorld& world) {
    const GUI::CDisplayObject* pRoot = GUI::CGUIManager::GetInstance()->GetRoot();
    for (int i = iTop + 1; i <= lua_gettop(pState); ++i) {
        if (LuaTestUserdata(pState, i, kDisplayObjectTypeName) == nullptr) continue;
        GUI::CDisplayObject* pObject = CheckDisplayObjectTarget(pState, i);
        if (pObject != nullptr && pObject != pRoot && pObject->GetParent() == nullptr)
            world.loose.emplace_back(pObject);
    }
}

// The noted objects that still live without parent are destroyed.
void DestroyLooseObjects(SWorld& world) {
    for (const GUI::CDisplayObjectRef& ref : world.loose) {
        GUI::CDisplayObject* pObject = ref.Get();
        if (pObject != nullptr && pObject->GetParent() == nullptr) GUI::CGUIManager::DestroyDisplayObject(pObject);
    }
    world.loose.clear();
}

// A filed entity with a script component.
void MakeLiveEntity(CGameManager& manager) {
    CEntity* pEntity = manager.CreateEntity(kLiveName, true);
    if (pEntity == nullptr) return;
    auto* pScript = static_cast<CScriptComponent*>(CScriptComponent::Create(base::mem::E_ALLOC_LOGIC));
    pScript->Setup(CRntString("SCRIPT"), 0, 0.0f);
    pEntity->AddComponent(pScript);
    pEntity->UpdateComponentCache();
    manager.FileLooseEntities();
}

// One game manager, script state and dead handle for the whole run, as the program keeps one.
SWorld& World() {
    static SWorld s_world = [] {
        SWorld world;
        CGameManager* pManager = CGameManager::GetInstance();
        SScriptApiTables tables = fuzz::ScriptApiProgramTables();
        SetScriptApiTables(tables);
        CreateScriptState(false, CRntString(""));
        world.pState = g_pScriptState;
        world.libraries = fuzz::ScriptApiLibraries(tables);
        if (pManager != nullptr) MakeLiveEntity(*pManager);
        StartGui();
        ResetGuiTree();
        if (world.pState != nullptr) {
            // A handle whose entity died before the run.
            CEntity* pGhost = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Ghost"));
            PushEntityHandle(world.pState, pGhost);
            base::mem::Delete(pGhost);
            world.iDeadHandle = luaL_ref(world.pState, LUA_REGISTRYINDEX);
            // A display-object handle whose object died before the run.
            auto* pGone = base::mem::New<GUI::CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
            pGone->Init(CRntString("Gone"), nullptr);
            PushDisplayObject(world.pState, pGone);
            GUI::CGUIManager::DestroyDisplayObject(pGone);
            world.iDeadDisplayObject = luaL_ref(world.pState, LUA_REGISTRYINDEX);
        }
        return world;
    }();
    return s_world;
}

void PushText(lua_State* pState, CInputReader& input) {
    char szText[32];
    size_t length = input.Byte() % sizeof(szText);
    for (size_t i = 0; i < length; ++i) szText[i] = static_cast<char>(input.Byte());
    lua_pushlstring(pState, szText, length);
}

void PushArgument(lua_State* pState, CInputReader& input, const SWorld& world) {
    switch (input.Byte() % fuzz::E_ARG_KIND_COUNT) {
        case fuzz::E_ARG_NIL: lua_pushnil(pState); break;
        case fuzz::E_ARG_FALSE: lua_pushboolean(pState, 0); break;
        case fuzz::E_ARG_TRUE: lua_pushboolean(pState, 1); break;
        case fuzz::E_ARG_SMALL_INT: lua_pushnumber(pState, static_cast<int8_t>(input.Byte())); break;
        case fuzz::E_ARG_NAN: lua_pushnumber(pState, std::numeric_limits<double>::quiet_NaN()); break;
        case fuzz::E_ARG_HUGE: lua_pushnumber(pState, (input.Byte() & 1) ? 1e300 : -1e300); break;
        case fuzz::E_ARG_INFINITY: lua_pushnumber(pState, (input.Byte() & 1) ? HUGE_VAL : -HUGE_VAL); break;
        case fuzz::E_ARG_TEXT: PushText(pState, input); break;
        case fuzz::E_ARG_TABLE: {
            lua_newtable(pState);
            lua_pushnumber(pState, 1.5);
            lua_setfield(pState, -2, "fValue");
            PushText(pState, input);
            lua_setfield(pState, -2, "Name");
            lua_pushboolean(pState, 1);
            lua_rawseti(pState, -2, 1);
            break;
        }
        case fuzz::E_ARG_VECTOR: {
            lua_getglobal(pState, "V3D");
            lua_pushnumber(pState, static_cast<int8_t>(input.Byte()));
            lua_pushnumber(pState, std::numeric_limits<double>::quiet_NaN());
            lua_pushnumber(pState, 1e30);
            if (lua_pcall(pState, 3, 1, 0) != 0) {
                lua_pop(pState, 1);
                lua_pushnil(pState);
            }
            break;
        }
        case fuzz::E_ARG_DEAD_ENTITY: lua_rawgeti(pState, LUA_REGISTRYINDEX, world.iDeadHandle); break;
        case fuzz::E_ARG_LIVE_ENTITY: {
            CGameManager* pManager = CGameManager::GetInstancePtr();
            PushEntityHandle(pState, pManager != nullptr ? pManager->FindEntity(CRntString(kLiveName)) : nullptr);
            break;
        }
        case fuzz::E_ARG_FUNCTION: lua_getglobal(pState, "print"); break;
        case fuzz::E_ARG_INT32: {
            int32_t iValue = 0;
            for (int i = 0; i < 4; ++i)
                iValue = static_cast<int32_t>((static_cast<uint32_t>(iValue) << 8) | input.Byte());
            lua_pushnumber(pState, iValue);
            break;
        }
        case fuzz::E_ARG_EMPTY_TABLE: lua_newtable(pState); break;
        case fuzz::E_ARG_DISPLAY_OBJECT:
            if (PushDisplayObjectByPath("Panel.Label", pState) == 0) PushDisplayObjectByPath("[Root]", pState);
            break;
        case fuzz::E_ARG_DEAD_DISPLAY_OBJECT: lua_rawgeti(pState, LUA_REGISTRYINDEX, world.iDeadDisplayObject); break;
        default: {
            // A table with a key that is neither text nor number.
            lua_newtable(pState);
            lua_newtable(pState);
            lua_pushnumber(pState, 2);
            lua_rawset(pState, -3);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 4096) return 0;
    SWorld& world = World();
    FUZZ_CHECK(world.pState != nullptr && !world.libraries.empty());
    lua_State* pState = world.pState;
    CInputReader input(pData, size);
    // A few calls per input, while bytes are left.
    for (int iCall = 0; iCall < 8 && input.RestSize() >= 3; ++iCall) {
        const fuzz::SScriptApiLibrary& library = world.libraries[input.Byte() % world.libraries.size()];
        const size_t uRow = ((static_cast<size_t>(input.Byte()) << 8) | input.Byte()) % library.callable.size();
        const int iTop = lua_gettop(pState);
        lua_pushcfunction(pState, library.callable[uRow]->func);
        const int iArgs = input.Byte() % 8;
        for (int i = 0; i < iArgs; ++i) PushArgument(pState, input, world);
        if (lua_pcall(pState, iArgs, LUA_MULTRET, 0) == 0) NoteLooseObjects(pState, iTop, world);
        lua_settop(pState, iTop);
    }
    DestroyLooseObjects(world);
    ResetGuiTree();
    lua_gc(pState, LUA_GCSTEP, 0);
    return 0;
}
