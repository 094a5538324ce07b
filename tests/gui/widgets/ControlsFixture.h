// The buttons', scrollers' and lists' tests: the real GUI manager over the
// engine (no device) with slot 2 ("Up") of 1200 x 720, the GUI classes on the
// type registry, a script state, a sound service and a pad-observer registry
// that record what they are asked, display objects handed to scripts as light
// userdata, and a row renderer ("CTestRowRenderer") that records its entries
// and events.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/core/input/SPadObserverData.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/TypeRegistry.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/DisplayObjectScriptValues.h"
#include "gui/core/EventHandler.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/widgets/IDataSet.h"
#include "gui/widgets/ItemRenderer.h"
#include "tests/game/core/script/ScriptTestSupport.h"

namespace controls_test {

constexpr int32_t kUpSlot = 2;

// A row that keeps the entry it shows and the events it heard.
class CTestRowRenderer : public GUI::CItemRenderer {
    DECLARE_TYPE(CTestRowRenderer, GUI::CItemRenderer)
public:
    void SetData(GUI::IDataSet* pDataSet, int32_t iIndex) override {
        m_iIndex = iIndex;
        m_sText = pDataSet != nullptr && iIndex >= 0 && static_cast<uint32_t>(iIndex) < pDataSet->GetCount()
                      ? pDataSet->GetId(static_cast<uint32_t>(iIndex)).CStr()
                      : "";
        if (m_onData) m_onData(*this);
    }
    void OnSelected(GUI::SGUIEvent& event) override {
        (void)event;
        ++m_iSelectedEvents;
        m_bSelected = true;
    }
    void OnUnselected(GUI::SGUIEvent& event) override {
        (void)event;
        m_bSelected = false;
    }
    void OnTouchClick(GUI::SGUIEvent& event) override {
        (void)event;
        ++m_iClicks;
    }

    int32_t m_iIndex = -1;
    std::string m_sText;
    bool m_bSelected = false;
    int32_t m_iSelectedEvents = 0;
    int32_t m_iClicks = 0;
    std::function<void(CTestRowRenderer&)> m_onData;
};

// A handler connection that runs a function.
class CFunctionHandler : public GUI::IEventHandler {
public:
    explicit CFunctionHandler(std::function<void(GUI::SGUIEvent&)> f) : m_f(std::move(f)) {}
    void HandleEvent(GUI::SGUIEvent& event) override { m_f(event); }

private:
    std::function<void(GUI::SGUIEvent&)> m_f;
};

class ControlsTest : public ScriptStateFixture {
protected:
    struct SPlayed {
        int iCategory;
        std::string sName;
        float fVolume;
        float fPitch;
        bool bLoop;
    };
    class CSounds : public ISoundService {
    public:
        void PlaySound(base::global::CWeakPtr<sound::ISoundActor>& out, int iCategory, const char* szName,
                       float fVolume, float fPitch, bool bLoop, float /*fFadeIn*/) override {
            m_played.push_back({iCategory, szName, fVolume, fPitch, bLoop});
            out.Assign(nullptr);
        }
        std::vector<SPlayed> m_played;
    };
    class CPads : public IPadObserverRegistry {
    public:
        void AddObserver(SPadObserverData* p) override { m_observers.push_back(p); }
        void RemoveObserver(SPadObserverData* p) override { std::erase(m_observers, p); }
        std::vector<SPadObserverData*> m_observers;
    };
    class CValues : public GUI::IDisplayObjectScriptValues {
    public:
        int PushDisplayObject(lua_State* pState, GUI::CDisplayObject* pObject) override {
            lua_pushlightuserdata(pState, pObject);
            return 1;
        }
        bool CallLuaReturningDisplayObject(lua_State* pState, int iArgs, char*, GUI::CDisplayObject*& pOut) override {
            lua_pop(pState, iArgs + 1);
            pOut = nullptr;
            return false;
        }
    };

    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        d3d9::D3DVIEWPORT9 viewport{0, 0, 1200, 720, 0.0f, 1.0f};
        for (int iSlot : {0, kUpSlot}) CEngine::GetInstance()->SetSceneSlotViewport(iSlot, viewport);
        ScriptStateFixture::SetUp();
        SetScriptFileAccess(&m_files);
        RegisterAllTypes();
        SetSoundService(&m_sounds);
        SetPadObserverRegistry(&m_pads);
        GUI::SetDisplayObjectScriptValues(&m_values);
        m_pGui = GUI::CGUIManager::GetInstance();
        m_pGui->Init();
    }
    void TearDown() override {
        GUI::CGUIManager::DestroyInstance();
        GUI::SetDisplayObjectScriptValues(nullptr);
        SetPadObserverRegistry(nullptr);
        SetSoundService(nullptr);
        ShutdownTypeRegistry();
        ScriptStateFixture::TearDown();
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
    }

    // Made by class name (as scripts make them), initialised, added to the parent (the root when null).
    template <class T>
    T* Make(const char* szClass, const char* szName, GUI::CDisplayObjectContainer* pParent = nullptr) {
        auto* p = CreateTypedObjectByName<T>(base::global::CRntString(szClass), base::mem::E_ALLOC_GUI);
        EXPECT_NE(p, nullptr) << szClass;
        if (p == nullptr) return nullptr;
        p->Init(base::global::CRntString(szName), nullptr);
        EXPECT_TRUE((pParent != nullptr ? pParent : m_pGui->GetRoot())->AddChild(p)) << szName;
        return p;
    }
    // Calls the method with a record of the letters and the values written by them.
    template <class... Args>
    int Call(GUI::CDisplayObject* pObject, const char* szMethod, const char* szLetters, Args... values) {
        SScriptCallArgs args;
        std::strncpy(args.m_szLetters, szLetters, SScriptCallArgs::kMaxLetters);
        if constexpr (sizeof...(Args) > 0) args.m_values.WriteFormatUnchecked(szLetters, values...);
        return pObject->CallScriptMethod(base::global::CRntString(szMethod), &args, L);
    }
    // Sends an event of the kind to the target through the three phases; true when it was stopped.
    static bool Send(GUI::CDisplayObject* pTarget, int32_t iType, CProps* pProps = nullptr) {
        GUI::SGUIEvent event(pTarget, iType, pProps);
        event.Dispatch();
        return event.m_bStopped;
    }
    // A connection on the object for the kind in the phases.
    static void Listen(GUI::CDisplayObject* pObject, int32_t iType, int32_t iPhases,
                       std::function<void(GUI::SGUIEvent&)> f) {
        pObject->AddEventHandler(iType, base::mem::New<CFunctionHandler>(base::mem::E_ALLOC_GUI, std::move(f)), nullptr,
                                 iPhases);
    }
    // The whole tree updated (globals, pending states, redraws and layouts).
    void Refresh() { m_pGui->GetRoot()->Update(0.0f); }

    CMemoryScriptFiles m_files;
    CSounds m_sounds;
    CPads m_pads;
    CValues m_values;
    GUI::CGUIManager* m_pGui = nullptr;
};

}  // namespace controls_test
