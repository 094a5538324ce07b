// Test doubles for the condition tests, and the environment that builds the
// type tables once.
#include "tests/game/core/expression/ExpressionTestSupport.h"

#include <cstdio>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/TypeRegistry.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace expression_test {

// One log for every instance, so messages to Hero and Boss appear in the order they were sent.
// Being static, it outlives a test, so SetUp empties it.
std::vector<std::string> CTestQueryComponent::s_Received;

DEFINE_TYPE(CTestQueryComponent) {}

// Logs the message before looking at its name, so queries that get no answer are recorded too.
// Arguments and reply share one stream: an answer overwrites the arguments from the start.
int32_t CTestQueryComponent::OnMessage(SComponentMessage& message) {
    const std::string sOwner = m_pOwner != nullptr ? m_pOwner->GetName().CStr() : "?";
    s_Received.push_back(sOwner + ":" + message.m_sName.CStr());
    base::file::CRntFile& stream = message.m_Parameters;
    if (message.m_sName == "Args") {
        int32_t i = 0;
        float f = 0.0f;
        uint8_t b = 0;
        char acText[base::file::CRntFile::kTextFieldSize] = {};
        stream.ReadFormatFromStart("ifbs", &i, &f, &b, acText);
        char acLine[256];
        std::snprintf(acLine, sizeof(acLine), "%d|%g|%d|%s", i, f, b, acText);
        s_Received.push_back(acLine);
        // No reply is written, so the arguments stay in the stream and an "i" query reads back its
        // first one: -4 for [-4,2.5,TRUE,'a b'].
        return E_MESSAGE_HANDLED;
    }
    stream.Seek(0, 0);
    if (message.m_sName == "Life") stream.WriteFormat("f", 50.0);
    else if (message.m_sName == "Name") stream.WriteFormat("s", "Hero");
    else if (message.m_sName == "Count") stream.WriteFormat("i", 7);
    else if (message.m_sName == "Alive") stream.WriteFormat("b", 1);
    else if (message.m_sName == "Sum") {
        int32_t a = 0, b = 0;
        stream.ReadFormatFromStart("ii", &a, &b);
        // Reading moved the position past both integers; without this second rewind the sum would
        // land behind them. For [2,3] the 5 replaces the 2.
        stream.Seek(0, 0);
        stream.WriteFormat("i", a + b);
    } else {
        return CComponent::OnMessage(message);
    }
    return E_MESSAGE_HANDLED;
}

CEntity* CTestExpressionWorld::FindEntity(const CRntString& sName) {
    auto it = m_Entities.find(sName.CStr());
    return it != m_Entities.end() ? it->second : nullptr;
}

CEntity* CTestExpressionWorld::GetFirstInstanceOfCharClass(const CRntString& sClassName) {
    // Recorded before the lookup, so a miss shows as well: "minion" followed by "minion_br_" in
    // the boss rush.
    m_ClassQueries.push_back(sClassName.CStr());
    auto it = m_Classes.find(sClassName.CStr());
    return it != m_Classes.end() ? it->second : nullptr;
}

// An unknown name is still logged, but returns false and leaves fTime as the caller set it.
bool CTestExpressionWorld::GetDamageTime(const CRntString& sName, float& fTime) {
    if (!m_bStats) return IExpressionWorld::GetDamageTime(sName, fTime);
    m_StatQueries.push_back(std::string("damage ") + sName.CStr());
    auto it = m_DamageTimes.find(sName.CStr());
    if (it == m_DamageTimes.end()) return false;
    fTime = it->second;
    return true;
}

// The result depends on the list alone, so list 3 gives 0.75 for any count; iCount shows up only
// in the log.
float CTestExpressionWorld::GetSampleAverage(int32_t iList, int32_t iCount) {
    if (!m_bStats) return IExpressionWorld::GetSampleAverage(iList, iCount);
    m_StatQueries.push_back("average " + std::to_string(iList) + " " + std::to_string(iCount));
    return 0.25f * static_cast<float>(iList);
}

void ExpressionTest::SetUp() {
    CTestQueryComponent::s_Received.clear();
    m_pHero = AddEntity("Hero");
    m_pHero->Place(CVector3D(1.0f, 2.0f, 3.0f), CVector3D(), 0.0f);
    m_pBoss = AddEntity("Boss");
    m_pBoss->Place(CVector3D(5.0f, 0.0f, 0.0f), CVector3D(0.0f, 1.5f, 0.0f), 2.0f);
    m_World.m_pPlayer = m_pHero;
    SetExpressionWorld(&m_World);
}

void ExpressionTest::TearDown() {
    // Uninstalled before the entities are destroyed, so no condition can reach them through the
    // world.
    SetExpressionWorld(nullptr);
    m_Owned.clear();
}

// m_Owned keeps the entity alive until TearDown, while the world's map holds a plain pointer.
// Reusing a name redirects the lookup to the newer entity.
CTestEntity* ExpressionTest::AddEntity(const char* pName) {
    m_Owned.push_back(std::make_unique<CTestEntity>(pName));
    CTestEntity* pEntity = m_Owned.back().get();
    CTestQueryComponent* pComponent = base::mem::New<CTestQueryComponent>(base::mem::E_ALLOC_LOGIC);
    pComponent->Setup(CRntString("STATS"), 0, 0.0f);
    pEntity->AddComponent(pComponent);
    pEntity->UpdateComponentCache();
    m_World.m_Entities[pName] = pEntity;
    return pEntity;
}

void ExpressionTest::SetFlag(CBlackboard& board, const char* pSection, const char* pKey, bool bValue) {
    CBlackboard::CSection* pBlock = board.GetSection(CRntString(pSection));
    // A fatal assertion leaves only this helper; the calling test carries on.
    ASSERT_NE(pBlock, nullptr);
    pBlock->SetBool(CRntString(pKey), bValue);
}

namespace {

class CTypesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { RegisterAllTypes(); }
    void TearDown() override { ShutdownTypeRegistry(); }
};

// The initialiser registers the environment before main runs, and the test framework then owns and
// deletes it. The pointer itself is not read.
[[maybe_unused]] ::testing::Environment* const s_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new CTypesEnvironment);

}  // namespace

}  // namespace expression_test
