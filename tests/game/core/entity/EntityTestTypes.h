// Components for the entity tests: a probe that records every call it gets,
// test classes registered under the names of standard components that have no
// class of their own yet (DEFINE_TYPE_AS), and a script double derived from
// the real script component, so that typed lookups and the cached references
// can be checked against real hierarchies.
#pragma once

#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityContainer.h"
#include "game/core/entity/IEntityScriptAccess.h"
#include "game/core/types/TypeRegistration.h"

namespace entity_test {

// Every call of every probe, as "<key>:<event>", in call order.
std::vector<std::string>& Events();
// Number of probes destroyed so far.
int& DestroyedProbes();

class CProbeComponent : public CComponent {
    DECLARE_TYPE(CProbeComponent, CComponent)

public:
    ~CProbeComponent() override;

    bool Initialize() override;
    bool BindSiblings() override;
    void SetParams(base::file::CRntFile& params) override;
    void SetScenarioParams(base::file::CRntFile& params) override;
    void PreBeginPlay() override;
    void BeginPlay() override;
    void SetEnabled(bool bEnabled) override;
    void DebugDraw() override;
    void DebugDrawInfo(int32_t* pValue) override;
    void OnVariableChanged(const SVariable* pVariable) override;
    // "Fail" answers E_MESSAGE_FAILED; every message is recorded.
    int32_t OnMessage(SComponentMessage& message) override;

    // Gives the probe a key and a priority (Setup with period 0).
    CProbeComponent* With(const char* pKey, int32_t iPriority);

    int m_iSetEnabledCalls = 0;
    int m_iVariableChanges = 0;
    int32_t m_iLastDebugInfo = 0;

    float m_fCurrentLife = 0.0f;
    bool m_bFlag = false;
    int32_t m_iCount = 0;
    base::global::CRntString m_sAction;
    base::math::CVector3D m_vDims;

protected:
    void Record(const char* pEvent);
};

// A life derived from the real life base (its class chain names "CLifeComponent"); its
// destruction counts as a probe's.
class CTestLifeComponent : public CLifeComponent {
    DECLARE_TYPE(CTestLifeComponent, CLifeComponent)
public:
    ~CTestLifeComponent() override { ++DestroyedProbes(); }
    int32_t ReceiveHit(SDamageInfo&) override { return E_HIT_REFUSED; }
    void ApplyHit(SDamageInfo&, bool) override {}
};
class CTestEnemyLifeComponent : public CTestLifeComponent {
    DECLARE_TYPE(CTestEnemyLifeComponent, CTestLifeComponent)
};
class CTestPlayerLifeComponent : public CTestLifeComponent {
    DECLARE_TYPE(CTestPlayerLifeComponent, CTestLifeComponent)
};

// Stand-ins registered under the class names of the typed lookups.
class CTestSpawnGroupComponent : public CProbeComponent {
    DECLARE_TYPE(CTestSpawnGroupComponent, CProbeComponent)
};
class CTestBossSpawnGroup : public CTestSpawnGroupComponent {
    DECLARE_TYPE(CTestBossSpawnGroup, CTestSpawnGroupComponent)
};
class CTestSpawnPointComponent : public CProbeComponent {
    DECLARE_TYPE(CTestSpawnPointComponent, CProbeComponent)
};

// A script component that records what the entity forwards to it, and its
// PreBeginPlay as "<key>:PreBeginPlay".
class CTestScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CTestScriptComponent, CScriptComponent)

public:
    void PreBeginPlay() override;
    bool AccessVectorProperty(const char* pName, float& x, float& y, float& z, bool bSet) override;
    bool AccessFloatProperty(const char* pName, float& fValue, bool bSet) override;
    bool AccessStringProperty(const char* pName, base::global::CRntString& sValue, bool bSet) override;
    bool AccessBoolProperty(const char* pName, bool& bValue, bool bSet) override;
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    std::string m_sLastCall;
    SScriptCallArgs* m_pLastArgs = nullptr;
    lua_State* m_pLastState = nullptr;
};

// A component that reports no type record.
class CTypelessComponent : public CProbeComponent {
public:
    CType* GetType() const override { return nullptr; }
};

// A holder that records what the entity tells it ("<name>:remove") and
// unregisters as a real container does.
class CRecordingContainer : public IEntityContainer {
public:
    explicit CRecordingContainer(const char* pName) : m_sName(pName) {}
    void Release() override {}
    void Forget(CEntity* pEntity) override { (void)pEntity; }
    void Set(CEntity* pEntity) override { (void)pEntity; }
    void Remove(CEntity* pEntity) override {
        Events().push_back(m_sName + ":remove");
        // Finds nothing when the entity took the node off first.
        m_bFoundOnRemove = pEntity->RemoveContainer(this);
        m_iContainersLeft = pEntity->GetContainerCount();
    }

    std::string m_sName;
    bool m_bFoundOnRemove = false;
    int32_t m_iContainersLeft = -1;
};

// A new component of class T with the key and priority (Setup with period 0).
template <class T>
T* Make(const char* pKey, int32_t iPriority) {
    T* pComponent = static_cast<T*>(T::Create(6));
    pComponent->Setup(base::global::CRntString(pKey), iPriority, 0.0f);
    return pComponent;
}

}  // namespace entity_test
