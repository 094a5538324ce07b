// Placed entities of the logic file made from a character class written by the
// class writer: placement, registration, messages in file order, the
// no-update sections, the player animation sets and the load abort.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/log/LogCapture.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/TypeRegistration.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/LogicFile.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/WorldStartup.h"
#include "tests/game/world/scenario/ScenarioTestSupport.h"
#include "tests/support/entity/GameEntityInterfaces.h"
#include "tools/charclass/CharClassSource.h"

using base::global::CRntString;
using base::math::CVector3D;
using scenario_test::CScratchFiles;
using scenario_test::RecordBytes;

namespace {

std::vector<std::string>& Received() {
    static std::vector<std::string> s_received;
    return s_received;
}

// Writes every message it gets, with its parameters read back by the letters its name
// lists after a "_" ("Set_ifs"), as "<entity>:<name>(<values>)".
class CRecorderComponent : public CComponent {
    DECLARE_TYPE(CRecorderComponent, CComponent)

public:
    int32_t OnMessage(SComponentMessage& message) override {
        std::string text = std::string(GetOwner() != nullptr ? GetOwner()->GetName().CStr() : "?") + ":" +
                           message.m_sName.CStr() + "(";
        const char* szLetters = std::strchr(message.m_sName.CStr(), '_');
        for (const char* p = szLetters != nullptr ? szLetters + 1 : ""; *p != '\0'; ++p) {
            if (*p == 'i') {
                int32_t i = 0;
                message.m_Parameters.ReadFormat("i", &i);
                text += std::to_string(i) + " ";
            } else if (*p == 'f') {
                float f = 0.0f;
                message.m_Parameters.ReadFormat("f", &f);
                text += std::to_string(f).substr(0, 4) + " ";
            } else if (*p == 'b') {
                uint8_t b = 0;
                message.m_Parameters.ReadFormat("b", &b);
                text += "b" + std::to_string(b) + " ";
            } else if (*p == 's') {
                char ac[base::file::CRntFile::kTextFieldSize] = {};
                message.m_Parameters.ReadString(ac);
                text += std::string(ac) + " ";
            }
        }
        text += message.m_Parameters.GetCursor() == message.m_Parameters.GetSize() ? ")" : "+)";
        Received().push_back(text);
        return E_MESSAGE_HANDLED;
    }
};
int& AbortAfter() {
    static int s_iAbortAfter = -1;
    return s_iAbortAfter;
}

// A recorder that has the load abandoned once that many entities are registered.
class CAbortingRecorder : public CRecorderComponent {
    DECLARE_TYPE(CAbortingRecorder, CRecorderComponent)

public:
    void PreBeginPlay() override {
        CRecorderComponent::PreBeginPlay();
        CGameManager* pManager = CGameManager::GetInstance();
        CScenario* pScenario = pManager->GetScenario();
        if (AbortAfter() >= 0 && pScenario->GetEntities().GetCount() >= AbortAfter()) pManager->SetLoadAborted(true);
    }
};

DEFINE_TYPE(CRecorderComponent) {}
DEFINE_TYPE(CAbortingRecorder) {}

// Negative: never; 0: before anything is read.
void SetAbortAfter(int iCount) {
    AbortAfter() = iCount;
    CGameManager::GetInstance()->SetLoadAborted(iCount == 0);
}

class PlacedEntities : public ::testing::Test {
protected:
    // The scenario answers the entity as in the game.
    test::CScopedEntityWorld m_EntityWorld;

    void SetUp() override {
        Received().clear();
        RegisterAllTypes();
        m_pManager = CGameManager::GetInstance();
        StartWorld();
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        m_pManager->SetScenario(m_pScenario);
        tools::charclass::SCharClassSource source;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(
            tools::charclass::ParseCharClassSource("class Knight\n"
                                                   "prop \"Player Anim Set To Load\" s \"SWORD, SHIELD\"\n"
                                                   "component RECORD CAbortingRecorder 0 0\n",
                                                   &source, &error))
            << error;
        ASSERT_TRUE(tools::charclass::WriteCharClassFile(source, &bytes, &error)) << error;
        m_Files.Put("actors/logic/knight/charclasses/knight.bqvad", bytes);
    }
    void TearDown() override {
        AbortAfter() = -1;
        StopWorld();
        CGameManager::DestroyInstance();
        CCharClassManager::DestroyInstance();
    }

    // A logic file with no landmarks, paths or cameras and the given sections (16 lines).
    static std::vector<uint8_t> Logic(const std::vector<std::string>& sections) {
        std::string text = "header BQVLD001\nffff 0 0 0 0\ni 0\ni 0\ni 0\n";
        for (const std::string& section : sections) text += section + "\n";
        return RecordBytes(text);
    }
    static std::vector<std::string> Empty() { return std::vector<std::string>(kLogicEntitySections, "i 0"); }
    bool Read(const std::vector<uint8_t>& bytes) {
        base::file::CRntFile file;
        file.Allocate(uint32_t(bytes.size()));
        std::memcpy(file.GetData(), bytes.data(), bytes.size());
        return ReadLogicData(file, *m_pScenario);
    }
    // A fresh scenario in place of the current one.
    void SetUpScenarioAgain() {
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        m_pManager->SetScenario(m_pScenario);
        m_pManager->DestroyPendingEntities();
    }
    std::vector<std::string> Registered() const {
        std::vector<std::string> out;
        for (CEntity* pEntity : m_pScenario->GetEntities()) out.emplace_back(pEntity->GetName().CStr());
        return out;
    }

    CScratchFiles m_Files;
    CGameManager* m_pManager = nullptr;
    CScenario* m_pScenario = nullptr;
};

TEST_F(PlacedEntities, AreMadePlacedRegisteredAndGetTheirMessagesInOrder) {
    std::vector<std::string> sections = Empty();
    sections[0] =
        "i 2\n"
        "ss Knight01 Knight  ffffff 10 20 30  0 190 0\n"
        "i 2\n"
        "ssi RECORD Set_if 2  i 105 i 7  i 102 f 1.5\n"
        // Code 99 reads nothing: the next value is read as the next code.
        "ssi \"\" Call_bs 3  i 99  i 98 b 4  i 115 s Hello\n"
        "ss Ghost01 NoSuchClass  ffffff 0 0 0 0 0 0  i 1  ssi RECORD Lost_i 1  i 105 i 1\n";
    sections[5] = "i 1\nss Knight02 Knight  ffffff 1 1 1  0 0 0  i 0";
    base::log::CLogCapture lines("world");
    ASSERT_TRUE(Read(Logic(sections)));
    // The entity whose class did not load is named with the class's file.
    EXPECT_NE(lines.Text().find("logic file: entity 'Ghost01' is left out: its class 'NoSuchClass' "
                                "(\"actors/logic/nosuchclass/charclasses/nosuchclass.bqvad\") did not load"),
              std::string::npos)
        << lines.Text();

    EXPECT_EQ(Registered(), (std::vector<std::string>{"Knight01", "Knight02"}));
    EXPECT_EQ(Received(), (std::vector<std::string>{"Knight01:Set_if(7 1.50 )", "Knight01:Call_bs(b4 Hello )"}));
    CEntity* pKnight = m_pScenario->GetEntities().GetHead()->m_value;
    EXPECT_EQ(pKnight->GetPosition(), CVector3D(10, 20, 30));
    EXPECT_NEAR(pKnight->GetDirection().y, -2.967f, 1e-3f);
    EXPECT_FALSE(pKnight->IsUpdatedElsewhere());
    // The 6th section's entities skip the entity update.
    EXPECT_TRUE(m_pScenario->GetEntities().GetNodeAt(1)->m_value->IsUpdatedElsewhere());
    // The class's player animation sets, blanks removed.
    std::vector<std::string> sets;
    for (const CRntString& s : m_pManager->GetAnimSetsToLoad()) sets.emplace_back(s.CStr());
    EXPECT_EQ(sets, (std::vector<std::string>{"SWORD", "SHIELD"}));
}

TEST_F(PlacedEntities, AnimSetExclusionsKeepTheClassSetsOut) {
    m_pScenario->GetAnimSetExclusions().PushBack(CRntString("Knight"));
    std::vector<std::string> sections = Empty();
    sections[0] = "i 1\nss Knight01 Knight  ffffff 0 0 0  0 0 0  i 0";
    ASSERT_TRUE(Read(Logic(sections)));
    EXPECT_EQ(Registered().size(), 1u);
    EXPECT_TRUE(m_pManager->GetAnimSetsToLoad().IsEmpty());
}

TEST_F(PlacedEntities, AnAbortKeepsTheEntitiesMadeAndMakesNoMore) {
    const std::string kThree =
        "i 3\n"
        "ss K1 Knight ffffff 0 0 0 0 0 0 i 0\n"
        "ss K2 Knight ffffff 0 0 0 0 0 0 i 0\n"
        "ss K3 Knight ffffff 0 0 0 0 0 0 i 0";
    struct SCase {
        int iSection;     // 0-based
        int iAbortAfter;  // registered entities that set the flag
        std::vector<std::string> expected;
    } cases[] = {
        {0, 1, {"K1"}},              // tested after each record
        {5, 2, {"K1", "K2"}},        // tested before each record
        {7, 1, {"K1", "K2", "K3"}},  // the 8th section never tests
    };
    for (const SCase& c : cases) {
        SetUpScenarioAgain();
        std::vector<std::string> sections = Empty();
        sections[size_t(c.iSection)] = kThree;
        SetAbortAfter(c.iAbortAfter);
        EXPECT_TRUE(Read(Logic(sections))) << c.iSection;
        EXPECT_EQ(Registered(), c.expected) << c.iSection;
    }
    // Set before the cameras: not even those are read.
    SetUpScenarioAgain();
    SetAbortAfter(0);
    ASSERT_TRUE(
        Read(RecordBytes("header BQVLD001\nffff 0 0 0 0\ni 0\ni 0\n"
                         "i 1 sfffffffbfffffbffffsffb Cam 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 1 1 1 \"\" 1 1 1\n")));
    EXPECT_EQ(m_pScenario->FindLogicCamera(CRntString("Cam")), nullptr);
}

}  // namespace
