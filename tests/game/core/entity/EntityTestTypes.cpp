// Components for the entity tests, and the test environment that builds the
// type tables once and keeps the frame clock and the key-string table clean.
#include "tests/game/core/entity/EntityTestTypes.h"

#include <gtest/gtest.h>

#include "base/file/RntFile.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/TypeRegistry.h"

namespace entity_test {

// Gives the entity tests a process-wide event log and destruction counter, and the components that
// write to them. Many of a probe's callbacks add a line under its key, and some then pass the call
// on to the base class, so a test can compare the log with an exact sequence. Both shared values
// outlive a single test: a test clears the log and compares the counter with a value read
// beforehand. The script double keeps its last property or method call in its own members instead.
std::vector<std::string>& Events() {
    static std::vector<std::string> s_events;
    return s_events;
}

int& DestroyedProbes() {
    static int s_iDestroyed = 0;
    return s_iDestroyed;
}

// The registered defaults differ from the header's member initialisers, 1.0 against 0.0 for
// m_fCurrentLife and 3 against 0 for m_iCount, so a test can tell whether they were applied.
DEFINE_TYPE(CProbeComponent) {
    TYPE_VAR(m_fCurrentLife, 'f', 1.0f);
    TYPE_VAR(m_bFlag, 'b', false);
    TYPE_VAR(m_iCount, 'i', 3);
    TYPE_VAR(m_sAction, 's', "relax");
    TYPE_VAR(m_vDims, 'v', 1.0f, 2.0f, 3.0f);
}
DEFINE_TYPE(CTestLifeComponent) {}
DEFINE_TYPE_AS(CTestEnemyLifeComponent, "CEnemyLifeComponent") {}
DEFINE_TYPE_AS(CTestPlayerLifeComponent, "CPlayerLifeComponent") {}
DEFINE_TYPE(CTestScriptComponent) {}
DEFINE_TYPE_AS(CTestSpawnGroupComponent, "CSpawnGroupComponent") {}
DEFINE_TYPE(CTestBossSpawnGroup) {}
DEFINE_TYPE_AS(CTestSpawnPointComponent, "CSpawnPointComponent") {}

CProbeComponent::~CProbeComponent() {
    Record("destroyed");
    ++DestroyedProbes();
}

void CProbeComponent::Record(const char* pEvent) { Events().push_back(std::string(m_sKey.CStr()) + ":" + pEvent); }

bool CProbeComponent::Initialize() {
    Record("Initialize");
    return true;
}

bool CProbeComponent::BindSiblings() {
    Record("BindSiblings");
    return true;
}

void CProbeComponent::SetParams(base::file::CRntFile& params) {
    Record("SetParams");
    CComponent::SetParams(params);
}

void CProbeComponent::SetScenarioParams(base::file::CRntFile& params) {
    Record("SetScenarioParams");
    CComponent::SetScenarioParams(params);
}

void CProbeComponent::PreBeginPlay() { Record("PreBeginPlay"); }

void CProbeComponent::BeginPlay() { Record("BeginPlay"); }

void CProbeComponent::SetEnabled(bool bEnabled) {
    // Counted instead of logged, so enabling a probe adds no line to the sequences that tests
    // compare.
    ++m_iSetEnabledCalls;
    CComponent::SetEnabled(bEnabled);
}

void CProbeComponent::DebugDraw() { Record("DebugDraw"); }

void CProbeComponent::DebugDrawInfo(int32_t* pValue) {
    Record("DebugDrawInfo");
    m_iLastDebugInfo = pValue != nullptr ? *pValue : -1;
}

void CProbeComponent::OnVariableChanged(const SVariable* pVariable) {
    (void)pVariable;
    ++m_iVariableChanges;
}

int32_t CProbeComponent::OnMessage(SComponentMessage& message) {
    Record((std::string("message ") + message.m_sName.CStr()).c_str());
    // The message is already in the log here, and "Fail" does not reach the base class.
    if (message.m_sName == "Fail") return E_MESSAGE_FAILED;
    return CComponent::OnMessage(message);
}

CProbeComponent* CProbeComponent::With(const char* pKey, int32_t iPriority) {
    Setup(base::global::CRntString(pKey), iPriority, 0.0f);
    return this;
}

void CTestScriptComponent::PreBeginPlay() { Events().push_back(std::string(m_sKey.CStr()) + ":PreBeginPlay"); }

bool CTestScriptComponent::AccessVectorProperty(const char* pName, float& x, float& y, float& z, bool bSet) {
    m_sLastCall = std::string("vector ") + pName + (bSet ? " set" : " get");
    if (!bSet) {
        x = 1.0f;
        y = 2.0f;
        z = 3.0f;
    }
    return true;
}

bool CTestScriptComponent::AccessFloatProperty(const char* pName, float& fValue, bool bSet) {
    m_sLastCall = std::string("float ") + pName + (bSet ? " set" : " get");
    if (!bSet) fValue = 4.5f;
    return true;
}

bool CTestScriptComponent::AccessStringProperty(const char* pName, base::global::CRntString& sValue, bool bSet) {
    // Built before the value is replaced, so a get logs what the caller passed in: "old" under
    // "Name" gives "string Name get old", and the value then becomes "from script".
    m_sLastCall = std::string("string ") + pName + (bSet ? " set " : " get ") + sValue.CStr();
    if (!bSet) sValue = "from script";
    return true;
}

bool CTestScriptComponent::AccessBoolProperty(const char* pName, bool& bValue, bool bSet) {
    m_sLastCall = std::string("bool ") + pName + (bSet ? " set" : " get");
    if (!bSet) bValue = true;
    return true;
}

int CTestScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    m_sLastCall = std::string("method ") + pName;
    // Both pointers are kept as they came, for comparison; nothing here owns what they point to.
    m_pLastArgs = pArgs;
    m_pLastState = pState;
    return 3;
}

namespace {

// Builds every type table once for the whole run and frees the registry at the end.
class CTypesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { RegisterAllTypes(); }
    void TearDown() override { ShutdownTypeRegistry(); }
};

// The initialiser registers the environment during start-up, before the tests run. The framework
// then owns the object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const s_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new CTypesEnvironment);

}  // namespace

}  // namespace entity_test
