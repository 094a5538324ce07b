// Shared pieces of the GUI event tests: a root container in the display list
// on a 1280 x 720 back buffer, probe objects that record what reaches their
// handler operations, and a handler connection that records each call.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/EventHandler.h"
#include "gui/core/GUIEvent.h"
#include "window/ScreenSizes.h"

namespace gui_test {

using TLog = std::vector<std::string>;

// "<object>:<kind name>:<phase>" for each event a probe's handler operation is given.
inline std::string Entry(const GUI::CDisplayObject* pObject, const GUI::SGUIEvent& event) {
    return std::string(pObject->GetName().CStr()) + ":" + GUI::GetGUIEventName(event.m_iType) + ":" +
           std::to_string(event.m_iPhase);
}

// Records OnEnabled, OnDisabled and SetState (then runs the base), and lets a
// test set the fields that the properties will set.
template <class TBase>
class CProbe : public TBase {
public:
    explicit CProbe(TLog* pLog) : m_pLog(pLog) {}
    void OnEnabled(GUI::SGUIEvent& event) override {
        m_pLog->push_back("op " + Entry(this, event));
        TBase::OnEnabled(event);
    }
    void OnDisabled(GUI::SGUIEvent& event) override {
        m_pLog->push_back("op " + Entry(this, event));
        TBase::OnDisabled(event);
    }
    void SetState(const base::global::CRntString& sName, bool bRecursive, bool bForce) override {
        m_pLog->push_back(std::string("state ") + this->GetName().CStr() + ":" + sName.CStr() +
                          (bRecursive ? ":recursive" : "") + (bForce ? ":forced" : ""));
        TBase::SetState(sName, bRecursive, bForce);
    }
    void SetStage(int32_t iStage) {
        this->m_local.m_iStage = iStage;
        this->MarkDirty();
    }
    void SetAngleForTest(float fAngle) {
        this->m_local.m_transform.m_fAngle = fAngle;
        this->MarkDirty();
    }
    void SetRadius(float fRadius) { this->m_fCustomBoundingRadius = fRadius; }
    void SetDragDrop(bool bEnabled) { this->m_bDragDropEnabled = bEnabled; }

private:
    TLog* m_pLog;
};

// A handler connection's handler: logs "<tag>:<phase>" and then runs an optional action.
class CLogHandler : public GUI::IEventHandler {
public:
    CLogHandler(TLog* pLog, std::string sTag, std::function<void(GUI::SGUIEvent&)> action = nullptr)
        : m_pLog(pLog), m_sTag(std::move(sTag)), m_action(std::move(action)) {}
    void HandleEvent(GUI::SGUIEvent& event) override {
        m_pLog->push_back(m_sTag + ":" + std::to_string(event.m_iPhase));
        if (m_action) m_action(event);
    }

private:
    TLog* m_pLog;
    std::string m_sTag;
    std::function<void(GUI::SGUIEvent&)> m_action;
};

class GuiTreeTest : public ::testing::Test {
public:
    // Releases and deletes the object.
    static void Destroy(GUI::CDisplayObject* p) {
        p->Release();
        base::mem::Delete(p);
    }

protected:
    static constexpr int32_t kAllPhases = 7;

    GuiTreeTest() {
        base::mem::InstallGlobalAllocator();
        SetScreenSizes(1200, 720, 1280, 720);
        m_pRoot = Container("Root");
        m_pRoot->SetLocalInDisplayList(true);
    }
    ~GuiTreeTest() override {
        Destroy(m_pRoot);
        ClearScreenSizes();
    }
    template <class T = GUI::CDisplayObject>
    CProbe<T>* Make(const char* szName, GUI::CDisplayObjectContainer* pParent = nullptr) {
        auto* p = base::mem::New<CProbe<T>>(base::mem::E_ALLOC_GUI, &m_log);
        p->Init(base::global::CRntString(szName), nullptr);
        if (pParent != nullptr) {
            EXPECT_TRUE(pParent->AddChild(p)) << szName;
        }
        return p;
    }
    CProbe<GUI::CDisplayObjectContainer>* Container(const char* szName,
                                                    GUI::CDisplayObjectContainer* pParent = nullptr) {
        return Make<GUI::CDisplayObjectContainer>(szName, pParent);
    }
    // A connection on the object that logs "<object's name><suffix>:<phase>".
    void Listen(GUI::CDisplayObject* pObject, int32_t iType, int32_t iMask = kAllPhases, const char* szSuffix = "",
                std::function<void(GUI::SGUIEvent&)> action = nullptr) {
        pObject->AddEventHandler(
            iType,
            base::mem::New<CLogHandler>(base::mem::E_ALLOC_GUI, &m_log,
                                        std::string(pObject->GetName().CStr()) + szSuffix, std::move(action)),
            nullptr, iMask);
    }
    static bool Send(GUI::CDisplayObject* pTarget, int32_t iType, bool bBubbles = true) {
        GUI::SGUIEvent event(pTarget, iType, nullptr);
        event.m_bBubbles = bBubbles;
        event.Dispatch();
        return event.m_bStopped;
    }
    // The log without the handler operations' entries.
    TLog TakeCalls() {
        TLog calls;
        for (std::string& s : m_log)
            if (s.rfind("op ", 0) != 0) calls.push_back(std::move(s));
        m_log.clear();
        return calls;
    }
    TLog Take() {
        TLog log;
        log.swap(m_log);
        return log;
    }

    TLog m_log;
    GUI::CDisplayObjectContainer* m_pRoot = nullptr;
};

}  // namespace gui_test
