// Test doubles for the game manager's tests: components that record the calls
// the registry makes (the input, camera and model updater ones are the real
// classes, found by their base class's name), a character class, and seams that
// record what the registry asked of the other subsystems.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistration.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/teams/TeamManager.h"

// Records the calls the registry makes on a component.
class CRecordingComponent : public CComponent {
    DECLARE_TYPE(CRecordingComponent, CComponent)
public:
    ~CRecordingComponent() override;
    void BeginPlay() override;
    void Update(float fElapsed) override;
    void SetEnabled(bool bEnabled) override;

    // Every call in order, as "BeginPlay:<entity>", "Update:<entity>:<dt>", "SetEnabled:<entity>:<0|1>".
    static std::vector<std::string> s_Calls;
    // When set, the component destroys the entity of that name as it dies.
    std::string m_sDestroyOnDeath;
    // When set, Update destroys the entity of that name.
    std::string m_sDestroyOnUpdate;
    // When set, BeginPlay creates a registered entity of that name.
    std::string m_sCreateOnBeginPlay;

    // Appends the call of any component to s_Calls in the forms above.
    static void RecordBeginPlay(const CComponent& component);
    static void RecordUpdate(const CComponent& component, float fElapsed);
    static void RecordSetEnabled(const CComponent& component, bool bEnabled);
    // Destroys the registered entity of that name, if any.
    static void DestroyNamed(const std::string& sName);
};

// A real component of class TBase whose calls are recorded; its frame update is
// only recorded (it runs none of the real component's work). When set,
// m_sDestroyOnUpdate names an entity the update destroys.
template <class TBase>
class TRecordedComponent : public TBase {
public:
    void BeginPlay() override {
        TBase::BeginPlay();
        CRecordingComponent::RecordBeginPlay(*this);
    }
    void Update(float fElapsed) override {
        CComponent::Update(fElapsed);
        CRecordingComponent::RecordUpdate(*this, fElapsed);
        if (!m_sDestroyOnUpdate.empty()) CRecordingComponent::DestroyNamed(m_sDestroyOnUpdate);
    }
    void SetEnabled(bool bEnabled) override {
        TBase::SetEnabled(bEnabled);
        CRecordingComponent::RecordSetEnabled(*this, bEnabled);
    }
    std::string m_sDestroyOnUpdate;
};

// A real input component whose calls are recorded; its frame update reads no pad.
class CTestInputComponent : public TRecordedComponent<CInputComponent> {
    DECLARE_TYPE(CTestInputComponent, CInputComponent)
};
// A real camera component whose calls are recorded; its frame update runs no controller.
class CTestCameraComponent : public TRecordedComponent<CCameraComponent> {
    DECLARE_TYPE(CTestCameraComponent, CCameraComponent)
};
// A real model updater (without a model) whose calls are recorded; its frame update places nothing.
class CTestModelUpdaterComponent : public TRecordedComponent<CModelUpdaterComponent> {
    DECLARE_TYPE(CTestModelUpdaterComponent, CModelUpdaterComponent)
};
// Stands in for the AI component, which the game does not have yet: registered under its name.
// The AI component, recording its SetEnabled calls as a recording component does.
class CTestAIComponent : public CAIComponent {
    DECLARE_TYPE(CTestAIComponent, CAIComponent)
public:
    void SetEnabled(bool bEnabled) override {
        CAIComponent::SetEnabled(bEnabled);
        CRecordingComponent::RecordSetEnabled(*this, bEnabled);
    }
};

// A character class object that is no CCharClass: it sets none of the class properties.
class CTestCharClass : public CTypedObject {
    DECLARE_TYPE(CTestCharClass, CTypedObject)
};

// Adds a component of class T under the key and refreshes the entity.
template <class T>
T* AddTestComponent(CEntity* pEntity, const char* szKey, int32_t iPriority = 0) {
    T* pComponent = base::mem::New<T>(base::mem::E_ALLOC_LOGIC);
    pComponent->Setup(base::global::CRntString(szKey), iPriority, 0.0f);
    pEntity->AddComponent(pComponent);
    pEntity->UpdateComponentCache();
    return pComponent;
}

// A game mode that logs every call as "<what>:<mode>[:<argument>]".
class CTestMode : public CGameModeBase {
public:
    explicit CTestMode(const char* szName) : CGameModeBase(szName) {}
    void Update(float fDt) override;
    void Enter(const base::global::CRntString& sPrevious) override;
    void Exit(const base::global::CRntString& sNext) override;
    void Init() override { Log("Init"); }
    bool UpdatesWhilePaused() const override { return m_bUpdatesWhilePaused; }
    bool IsPaused() const override { return m_bPaused; }
    bool TogglePause() override { return m_bPaused = !m_bPaused; }
    void OnStartPressed() override { Log("Start"); }
    void OnSelectPressed() override { Log("Select"); }
    void OnAnalogInput(float fFirst, float fSecond) override;
    void OnBackPressed() override { Log("Back"); }

    void Log(const std::string& sWhat, const std::string& sArgument = "") const;

    bool m_bPaused = false;
    bool m_bUpdatesWhilePaused = false;
    // When set, Enter requests that mode.
    std::string m_sRequestOnEnter;
    static std::vector<std::string> s_Log;
};

// Registers a test mode (owned by the manager) and returns it.
CTestMode* AddTestMode(CGameManager* pManager, const char* szName, bool bInit = false);

// The entity's weak pointer, to see whether it still lives.
base::global::CWeakPtr<CEntity> WeakOf(CEntity* pEntity);

#include <gtest/gtest.h>

#include "game/core/types/TypeRegistry.h"

// A fresh, initialised game manager per test.
class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        CRecordingComponent::s_Calls.clear();
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
    }
    void TearDown() override {
        CGameManager::DestroyInstance();
        // The subsystems the registry reached: the pools delete the entities they hold.
        if (CEntityPoolManager* pPools = CEntityPoolManager::GetInstancePtr()) pPools->ClearAll();
        CEntityPoolManager::DestroyInstance();
        CTeamManager::DestroyInstance();
        CCutscenePlayer::DestroyInstance();
        ShutdownTypeRegistry();
    }

    // A registered entity, filed into its hash.
    CEntity* Filed(const char* szName) {
        CEntity* pEntity = m_pManager->CreateEntity(szName, true);
        m_pManager->FileLooseEntities();
        return pEntity;
    }
    CEntity* Find(const char* szName) const { return m_pManager->FindEntity(base::global::CRntString(szName)); }

    CGameManager* m_pManager = nullptr;
};
