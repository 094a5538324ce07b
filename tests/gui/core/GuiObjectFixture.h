// A root container in the display list on a 1280 x 720 back buffer with the
// GUI classes registered, objects made by class name as scripts make them,
// and script-call records built from letters and values.
#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>

#include "base/mem/Memory.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/TypeRegistry.h"
#include "gui/core/DisplayObjectContainer.h"
#include "window/ScreenSizes.h"

namespace gui_test {

class GuiObjectTest : public ::testing::Test {
protected:
    GuiObjectTest() {
        base::mem::InstallGlobalAllocator();
        SetScreenSizes(1200, 720, 1280, 720);
        RegisterAllTypes();
        m_pRoot = Container("Root");
        m_pRoot->SetLocalInDisplayList(true);
        L = luaL_newstate();
    }
    ~GuiObjectTest() override {
        m_pRoot->Release();
        base::mem::Delete(m_pRoot);
        lua_close(L);
        ShutdownTypeRegistry();
        ClearScreenSizes();
    }
    // Made by class name and initialised under the name; added to the parent when given.
    static GUI::CDisplayObject* Object(const char* szName, GUI::CDisplayObjectContainer* pParent = nullptr,
                                       const char* szClass = "CDisplayObject") {
        auto* p =
            CreateTypedObjectByName<GUI::CDisplayObject>(base::global::CRntString(szClass), base::mem::E_ALLOC_GUI);
        EXPECT_NE(p, nullptr) << szClass;
        if (p == nullptr) return nullptr;
        p->Init(base::global::CRntString(szName), nullptr);
        if (pParent != nullptr) {
            EXPECT_TRUE(pParent->AddChild(p)) << szName;
        }
        return p;
    }
    static GUI::CDisplayObjectContainer* Container(const char* szName,
                                                   GUI::CDisplayObjectContainer* pParent = nullptr) {
        return static_cast<GUI::CDisplayObjectContainer*>(Object(szName, pParent, "CDisplayObjectContainer"));
    }
    // Calls the method with a record of the letters and the values written by them.
    template <class... Args>
    int Call(GUI::CDisplayObject* pObject, const char* szMethod, const char* szLetters, Args... values) {
        SScriptCallArgs args;
        std::strncpy(args.m_szLetters, szLetters, SScriptCallArgs::kMaxLetters);
        if constexpr (sizeof...(Args) > 0) args.m_values.WriteFormatUnchecked(szLetters, values...);
        return pObject->CallScriptMethod(base::global::CRntString(szMethod), &args, L);
    }

    GUI::CDisplayObjectContainer* m_pRoot = nullptr;
    lua_State* L = nullptr;
};

}  // namespace gui_test
