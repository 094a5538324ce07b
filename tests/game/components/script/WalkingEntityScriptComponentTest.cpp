// The walking-entity script component: references, message-backed
// properties, its own method rows, and the hand-over to the script component.
#include <cstring>
#include <string>
#include <vector>

#include "game/components/ai/component/AIComponent.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/components/script/WalkingEntityScriptProperties.h"
#include "game/core/entity/IEntityWorld.h"
#include "game/core/types/TypeRegistry.h"
#include "services/music/MusicManager.h"
#include "tests/game/components/script/ScriptMethodTestSupport.h"
#include "tests/support/ai/TestEnemyDefinition.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Answers "UngripMultiplier" queries with the address of its vector and
// copies the three values a set message points at.
class CTestGripMovement : public CTestStats {
    DECLARE_TYPE(CTestGripMovement, CTestStats)
public:
    int32_t OnMessage(SComponentMessage& message) override {
        // A message of this name is finished here and doesn't reach CTestStats, so it isn't in
        // m_received. Other names fall through to the base, which records them. The test of
        // "LimitUngripMultiplier" relies on that split.
        if (message.m_sName == CRntString("UngripMultiplier")) {
            if (message.m_uDirection == E_MESSAGE_QUERY) {
                // The answer holds a pointer to the live member, not three numbers. It is good
                // only while this component exists, and the reader steps from x to y and z as if
                // they were an array.
                message.m_Parameters.WriteFormat("o", static_cast<void*>(&m_vUngrip.x));
            } else {
                // Starting from null means that a message without a pointer leaves m_vUngrip as it
                // was. The three values are copied at once because the memory belongs to the
                // sender, which may drop it after the call.
                float* pValues = nullptr;
                message.m_Parameters.ReadFormatFromStart("o", &pValues);
                if (pValues != nullptr) m_vUngrip = CVector3D(pValues[0], pValues[1], pValues[2]);
            }
            return E_MESSAGE_HANDLED;
        }
        return CTestStats::OnMessage(message);
    }
    CVector3D m_vUngrip{1.0f, 2.0f, 3.0f};
};
DEFINE_TYPE_AS(CTestGripMovement, "CTestGripMovementStandIn") {}

// Sets the entity's radius, which only its class values set otherwise.
struct CEntityRadius : CEntity {
    // A pointer to an inherited member has the type of the class that declares it, here float
    // CEntity::*. It can therefore be applied to a plain CEntity without a cast, and no
    // CEntityRadius object is needed. Naming the member through the derived class is also what the
    // language asks for when a base member is protected.
    static void Set(CEntity& entity, float fRadius) { entity.*(&CEntityRadius::m_fRadius) = fRadius; }
};

class WalkingScriptTest : public ScriptMethodTest {
protected:
    void SetUp() override {
        ScriptMethodTest::SetUp();
        m_pWalker = MakeScripted<CWalkingEntityScriptComponent>("Hero", "scripts/hero.lua", "HeroNs", &m_pHero);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use m_pWalker and m_pHero without checking them again.
        ASSERT_NE(m_pWalker, nullptr);
    }
    void TearDown() override {
        // The manager is a process-wide singleton. If it outlived a test, the "SilentMusic" check
        // that begins without a manager would depend on the order in which tests run.
        CMusicManager::DestroyInstance();
        ScriptMethodTest::TearDown();
    }

    // The bytes of a value as a stream holds them.
    template <class T>
    static std::vector<uint8_t> Bytes(const T& value) {
        // The comparison is by raw bytes, so the type counts as much as the value:
        // Bytes(int32_t{3}) and Bytes(3.0f) are both four bytes long but differ. T has to be
        // trivially copyable for memcpy to be valid.
        std::vector<uint8_t> bytes(sizeof(T));
        std::memcpy(bytes.data(), &value, sizeof(T));
        return bytes;
    }

    CEntity* m_pHero = nullptr;
    CWalkingEntityScriptComponent* m_pWalker = nullptr;
};

// Shared by both rows below and not reset by the fixture, so a test has to zero it before
// counting.
int g_iWalkingCalls = 0;
// Pushes one bool and returns the number of results, so a call gives 1. The test that uses it adds
// no "PUSH" component, which makes the answer "b:false". The base's "SetValue" answers "b:true",
// and that tells the two apart.
int WalkingShout(CWalkingEntityScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    ++g_iWalkingCalls;
    results.PushBool(script.GetPush() != nullptr);
    return results.GetCount();
}
// Letters of nullptr let "Shout" be called with an empty argument list, while "SetValue" is
// matched by "ssf". That second row deliberately has the same name and letters as a row of the
// script component, to show which one wins.
const SWalkingEntityScriptMethodRow kWalkingRows[] = {
    {"Shout", nullptr, WalkingShout},
    {"SetValue", "ssf", WalkingShout},
};

// A family's property rows: a read-only flag, a write-only number, and a text
// row that serves only writes (reads go on to the script component).
bool g_bOnAir = false;
float g_fEnergyPct = 0.0f;
const SWalkingEntityBoolPropertyRow kFlagRows[] = {
    {"IsOnAir",
     [](CWalkingEntityScriptComponent&, bool& bValue, bool bSet) {
         // Returning false means "not served here", and the access moves on to the script
         // component. That component doesn't know this name either, so a write of "IsOnAir" fails
         // as a whole.
         if (bSet) return false;
         bValue = g_bOnAir;
         return true;
     }},
};
const SWalkingEntityFloatPropertyRow kNumberRows[] = {
    {"MagicEnergyPct",
     [](CWalkingEntityScriptComponent&, float& fValue, bool bSet) {
         if (bSet) g_fEnergyPct = fValue;
         // The direction flag doubles as the answer: a write is stored and taken, a read is
         // declined and leaves fValue alone.
         return bSet;
     }},
};
const SWalkingEntityStringPropertyRow kTextRows[] = {
    {"Name", [](CWalkingEntityScriptComponent&, CRntString&, bool bSet) { return bSet; }},
};
const SWalkingEntityVectorPropertyRow kVectorRows[] = {
    {"Pos",
     [](CWalkingEntityScriptComponent&, CVector3D& vValue, bool bSet) {
         if (bSet) return false;
         // Doubling the incoming value shows that the handler gets the caller's current numbers
         // even on a read. The result can't be mistaken for the entity's position, which the
         // script component would give for "Pos".
         vValue = vValue * 2.0f;
         return true;
     }},
};

}  // namespace

// The registered rows live in tables shared by the whole program, not in the component. The test
// therefore has to take out what it put in, or later tests would see these handlers in place of
// the script component's "Pos" and "Name".
TEST_F(WalkingScriptTest, RegisteredPropertyRowsComeBeforeTheScriptComponentsProperties) {
    bool bFlag = true;
    EXPECT_FALSE(m_pHero->AccessBoolProperty("IsOnAir", &bFlag, false));  // not installed
    ASSERT_TRUE(RegisterWalkingEntityScriptPropertyRows(kFlagRows));
    ASSERT_TRUE(RegisterWalkingEntityScriptPropertyRows(kNumberRows));
    ASSERT_TRUE(RegisterWalkingEntityScriptPropertyRows(kTextRows));
    ASSERT_TRUE(RegisterWalkingEntityScriptPropertyRows(kVectorRows));
    // An array that is already registered is refused, not added twice. One call to unregister is
    // then enough to remove it, and a second one answers false.
    EXPECT_FALSE(RegisterWalkingEntityScriptPropertyRows(kFlagRows));

    g_bOnAir = true;
    bFlag = false;
    EXPECT_TRUE(m_pHero->AccessBoolProperty("IsOnAir", &bFlag, false));
    EXPECT_TRUE(bFlag);
    // The row declines the write and nothing behind it takes it, so the caller sees false, the
    // same answer as for an unknown name.
    EXPECT_FALSE(m_pHero->AccessBoolProperty("IsOnAir", &bFlag, true));
    float fValue = 0.5f;
    EXPECT_TRUE(m_pHero->AccessFloatProperty("MagicEnergyPct", &fValue, true));
    EXPECT_FLOAT_EQ(g_fEnergyPct, 0.5f);
    EXPECT_FALSE(m_pHero->AccessFloatProperty("MagicEnergyPct", &fValue, false));
    // A row that does not serve a read leaves it to the script component.
    CRntString sName;
    EXPECT_TRUE(m_pHero->AccessStringProperty("Name", &sName, false));
    EXPECT_STREQ(sName.CStr(), "Hero");
    float x = 1.0f, y = 2.0f, z = 3.0f;
    // The three separate floats are gathered into one vector for the row and written back after
    // it: (1, 2, 3) goes in and (2, 4, 6) comes out.
    EXPECT_TRUE(m_pHero->AccessVectorProperty("Pos", &x, &y, &z, false));
    EXPECT_EQ(CVector3D(x, y, z), CVector3D(2.0f, 4.0f, 6.0f));

    EXPECT_TRUE(UnregisterWalkingEntityScriptPropertyRows(kFlagRows));
    EXPECT_TRUE(UnregisterWalkingEntityScriptPropertyRows(kNumberRows));
    EXPECT_TRUE(UnregisterWalkingEntityScriptPropertyRows(kTextRows));
    EXPECT_TRUE(UnregisterWalkingEntityScriptPropertyRows(kVectorRows));
    EXPECT_FALSE(UnregisterWalkingEntityScriptPropertyRows(kFlagRows));
    // Reading the flag again shows that the rows really left the lookup, beyond what the return
    // values above claim.
    EXPECT_FALSE(m_pHero->AccessBoolProperty("IsOnAir", &bFlag, false));
}

TEST_F(WalkingScriptTest, CreatedByClassNameAndBindsMovementAndPush) {
    // This object has no owning entity, so there is nothing to search for siblings. Both getters
    // must still answer null. It came from the logic allocator and goes back through
    // base::mem::Delete, not through plain delete.
    CWalkingEntityScriptComponent* pCreated = CreateTypedObjectByName<CWalkingEntityScriptComponent>(
        CRntString("CWalkingEntityScriptComponent"), base::mem::E_ALLOC_LOGIC);
    ASSERT_NE(pCreated, nullptr);
    EXPECT_TRUE(pCreated->IsA(CScriptComponent::GetStaticType()));
    EXPECT_EQ(pCreated->GetWalkingMovement(), nullptr);
    EXPECT_EQ(pCreated->GetPush(), nullptr);
    base::mem::Delete(pCreated);

    // The script component was made in SetUp, before these two siblings. The getters therefore
    // can't depend on a search done at creation; they have to find a component that arrives later
    // under "MOVEMENT" or "PUSH".
    CTestStats* pMovement = Add<CTestStats>(m_pHero, "MOVEMENT");
    CTestStats* pPush = Add<CTestStats>(m_pHero, "PUSH");
    EXPECT_EQ(m_pWalker->GetWalkingMovement(), pMovement);
    EXPECT_EQ(m_pWalker->GetPush(), pPush);
    // A dead reference is refilled from the component now under the key.
    m_pHero->QueueComponentRemoval(pPush);
    // Removal is only queued by the call above and is carried out by the entity's update. A time
    // step of zero is enough for that.
    m_pHero->Update(0.0f, false);
    EXPECT_EQ(m_pWalker->GetPush(), nullptr);
    CTestStats* pSecondPush = Add<CTestStats>(m_pHero, "PUSH");
    EXPECT_EQ(m_pWalker->GetPush(), pSecondPush);
}

TEST_F(WalkingScriptTest, FloatPropertiesTravelAsMessages) {
    CTestStats* pAttack = Add<CTestStats>(m_pHero, "ATTACK");
    CTestStats* pLife = Add<CTestStats>(m_pHero, "LIFE");
    CTestStats* pMagic = Add<CTestStats>(m_pHero, "MAGIC");
    CTestStats* pMovement = Add<CTestStats>(m_pHero, "MOVEMENT");

    // Writes: the set message, its name and its value.
    struct SWrite {
        const char* m_pProperty;
        float m_fValue;
        CTestStats* m_pReceiver;
        const char* m_pMessage;
        std::vector<uint8_t> m_bytes;
    };
    // The ammo values are sent as int32 and cut toward zero: 3.9 becomes 3, and -2.5 becomes -2,
    // where rounding down would give -3. The other rows send the float unchanged. Ammo writes also
    // change the message name, while "MaxLife", "DirX" and "AirComboImpluseX" keep theirs.
    const std::vector<SWrite> writes = {
        {"CurrentAmmo", 3.9f, pAttack, "SetSecondaryWeaponAmmo", Bytes(int32_t{3})},
        {"MaxAmmo", -2.5f, pAttack, "SetSecondaryWeaponMaxAmmo", Bytes(int32_t{-2})},
        {"MaxLife", 150.0f, pLife, "MaxLife", Bytes(150.0f)},
        {"DirX", -1.0f, pMovement, "DirX", Bytes(-1.0f)},
        {"AirComboImpluseX", 4.5f, pMovement, "AirComboImpluseX", Bytes(4.5f)},
    };
    for (const SWrite& w : writes) {
        // Some receivers serve several rows, so the log is emptied first. Otherwise the count of
        // one and the index 0 below would refer to an earlier write.
        w.m_pReceiver->m_received.clear();
        float fValue = w.m_fValue;
        EXPECT_TRUE(m_pHero->AccessFloatProperty(w.m_pProperty, &fValue, true)) << w.m_pProperty;
        // This has to be a fatal check, because the next lines index element 0.
        ASSERT_EQ(w.m_pReceiver->m_received.size(), 1u) << w.m_pProperty;
        EXPECT_EQ(w.m_pReceiver->m_received[0].m_sName, w.m_pMessage);
        EXPECT_EQ(w.m_pReceiver->m_received[0].m_uDirection, E_MESSAGE_SET);
        EXPECT_EQ(w.m_pReceiver->m_received[0].m_bytes, w.m_bytes) << w.m_pProperty;
    }
    for (const char* pName :
         {"DirX", "ViewDirX", "JumpImpulseXRunning", "JumpImpulseXWalking", "JumpImpulseY", "JumpImpulseYSprinting",
          "JumpImpulseXSprinting", "DoubleJumpMultiplier", "AirComboImpluseX"}) {
        pMovement->m_received.clear();
        // The same answer is set for every name, so the loop proves the route and the message
        // name, not a value particular to one property. The output restarts at 0 each time to show
        // that it was filled.
        pMovement->AnswerWith(0.75f);
        float fValue = 0.0f;
        EXPECT_TRUE(m_pHero->AccessFloatProperty(pName, &fValue, false)) << pName;
        EXPECT_FLOAT_EQ(fValue, 0.75f) << pName;
        ASSERT_EQ(pMovement->m_received.size(), 1u);
        EXPECT_EQ(pMovement->m_received[0].m_sName, pName);
        EXPECT_EQ(pMovement->m_received[0].m_uDirection, E_MESSAGE_QUERY);
    }

    // Reads: the query's name and the answer's letter.
    pAttack->AnswerWith(int32_t{7});
    float fAmmo = 0.0f;
    // The component answers with an int32 7 and the caller receives the float 7.0, so the read
    // must decode an integer. Unlike the write, the query goes out under the property's own name.
    EXPECT_TRUE(m_pHero->AccessFloatProperty("CurrentAmmo", &fAmmo, false));
    EXPECT_FLOAT_EQ(fAmmo, 7.0f);
    EXPECT_EQ(pAttack->m_received.back().m_sName, "CurrentAmmo");
    pMagic->AnswerWith(80.0f);
    float fEnergy = 0.0f;
    EXPECT_TRUE(m_pHero->AccessFloatProperty("MagicEnergy", &fEnergy, false));
    EXPECT_FLOAT_EQ(fEnergy, 80.0f);
    // The property and the message differ here: "MagicEnergy" asks for "Energy", while "MaxEnergy"
    // below keeps its name. The last entry is checked because the log isn't cleared between the
    // reads.
    EXPECT_EQ(pMagic->m_received.back().m_sName, "Energy");
    float fMax = 0.0f;
    EXPECT_TRUE(m_pHero->AccessFloatProperty("MaxEnergy", &fMax, false));
    EXPECT_EQ(pMagic->m_received.back().m_sName, "MaxEnergy");

    // No answer, or no component: the value stays and the access answers true.
    pLife->m_answer.clear();
    float fLife = 9.0f;
    // True means that the name and direction are known, not that a value arrived. A caller has to
    // preset the output and can't detect a missing answer from the result; here the 9.0 simply
    // stays.
    EXPECT_TRUE(m_pHero->AccessFloatProperty("MaxLife", &fLife, false));
    EXPECT_FLOAT_EQ(fLife, 9.0f);
    CEntity* pBare = nullptr;
    MakeScripted<CWalkingEntityScriptComponent>("Mage", "scripts/mage.lua", "MageNs", &pBare);
    float fBare = 5.0f;
    EXPECT_TRUE(pBare->AccessFloatProperty("CurrentAmmo", &fBare, false));
    EXPECT_TRUE(pBare->AccessFloatProperty("CurrentAmmo", &fBare, true));
    EXPECT_FLOAT_EQ(fBare, 5.0f);
    // Writes of the magic values belong to the magic component's own operations.
    EXPECT_FALSE(pBare->AccessFloatProperty("MagicEnergy", &fBare, true));
}

TEST_F(WalkingScriptTest, UngripMultiplierTravelsAsTheAddressOfThreeValues) {
    CTestGripMovement* pMovement = Add<CTestGripMovement>(m_pHero, "MOVEMENT");
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // The caller works with three floats while the message carries one address. The script
    // component translates between them, reading three values through the pointer the movement
    // gave.
    EXPECT_TRUE(m_pHero->AccessVectorProperty("UngripMultiplier", &x, &y, &z, false));
    EXPECT_EQ(CVector3D(x, y, z), CVector3D(1.0f, 2.0f, 3.0f));
    x = 4.0f, y = 5.0f, z = 6.0f;
    EXPECT_TRUE(m_pHero->AccessVectorProperty("UngripMultiplier", &x, &y, &z, true));
    EXPECT_EQ(pMovement->m_vUngrip, CVector3D(4.0f, 5.0f, 6.0f));

    // "LimitUngripMultiplier" goes to the movement under its own name; unanswered it leaves the output.
    x = y = z = 9.0f;
    EXPECT_TRUE(m_pHero->AccessVectorProperty("LimitUngripMultiplier", &x, &y, &z, false));
    EXPECT_EQ(CVector3D(x, y, z), CVector3D(9.0f, 9.0f, 9.0f));
    // The log is filled because the movement hands this name to its base class. The
    // "UngripMultiplier" messages above were handled before that point and left no entry.
    ASSERT_FALSE(pMovement->m_received.empty());
    EXPECT_EQ(pMovement->m_received.back().m_sName, "LimitUngripMultiplier");
    EXPECT_EQ(pMovement->m_received.back().m_uDirection, E_MESSAGE_QUERY);
    EXPECT_TRUE(m_pHero->AccessVectorProperty("LimitUngripMultiplier", &x, &y, &z, true));
    // The body has the size of one object reference, not of three floats, so the write sends an
    // address here too. The receiver must read through it during the call.
    EXPECT_EQ(pMovement->m_received.back().m_bytes.size(), base::file::CRntFile::kObjectRefSize);
}

TEST_F(WalkingScriptTest, OwnPropertiesAndTheBaseForTheRest) {
    m_pHero->SetSpawnPointId(CRntString("Spawn07"));
    CRntString sText;
    EXPECT_TRUE(m_pHero->AccessStringProperty("SpawnPointID", &sText, false));
    EXPECT_STREQ(sText.CStr(), "Spawn07");
    EXPECT_FALSE(m_pHero->AccessStringProperty("SpawnPointID", &sText, true));
    EXPECT_TRUE(m_pHero->AccessStringProperty("Name", &sText, false));  // the base's
    EXPECT_STREQ(sText.CStr(), "Hero");

    float x = 1.0f, y = 2.0f, z = 3.0f;
    EXPECT_TRUE(m_pHero->AccessVectorProperty("Pos", &x, &y, &z, true));  // the base's
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D(1.0f, 2.0f, 3.0f));
    // Only x changes; y and z still hold 2 and 3 from the write above, which is why (4, 2, 3) is
    // expected for the position and later for the direction.
    x = 4.0f;
    EXPECT_TRUE(m_pHero->AccessVectorProperty("RawPos", &x, &y, &z, true));
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D(4.0f, 2.0f, 3.0f));
    // "RawPos" serves writes only. A read is refused, although "Pos" can name the same position.
    EXPECT_FALSE(m_pHero->AccessVectorProperty("RawPos", &x, &y, &z, false));
    EXPECT_TRUE(m_pHero->AccessVectorProperty("RawAng", &x, &y, &z, true));
    EXPECT_EQ(m_pHero->GetDirection(), CVector3D(4.0f, 2.0f, 3.0f));

    // The music manager's silent flag; without a manager nothing changes.
    bool bSilent = true;
    // This write has to come before GetInstance, which creates the manager on demand. It is
    // answered with true but has nothing to store the flag in, so the new manager starts with
    // false.
    EXPECT_TRUE(m_pHero->AccessBoolProperty("SilentMusic", &bSilent, true));
    CMusicManager* pMusic = CMusicManager::GetInstance();
    ASSERT_NE(pMusic, nullptr);
    EXPECT_FALSE(pMusic->IsSilentMusic());
    EXPECT_TRUE(m_pHero->AccessBoolProperty("SilentMusic", &bSilent, true));
    EXPECT_TRUE(pMusic->IsSilentMusic());
    // Set to the opposite of the stored flag, so the true found after the read must have come from
    // the manager.
    bSilent = false;
    EXPECT_TRUE(m_pHero->AccessBoolProperty("SilentMusic", &bSilent, false));
    EXPECT_TRUE(bSilent);
}

TEST_F(WalkingScriptTest, OwnRowsFirstThenTheScriptComponentsRows) {
    CTestStats* pStats = Add<CTestStats>(m_pHero, "STATS");
    pStats->ApplyDefaults();
    // Names of this class: the existence probe, and the answers without an animation component.
    EXPECT_EQ(Call(m_pHero, "SetDefaultLoop", nullptr), 1);
    EXPECT_EQ(Call(m_pHero, "SetDefaultLoop", "s", "idle"), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"s:No animation component component for entity"});
    EXPECT_EQ(Call(m_pHero, "SetPrefix", "sb", "armed_", 1), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"s:No animation component for entity"});
    // The name is known, but "s" doesn't match the letters "sb". The call runs nothing and gives 0
    // results, with no error text.
    EXPECT_EQ(Call(m_pHero, "SetPrefix", "s", "armed_"), 0);

    // Names unknown here behave as in the script component.
    EXPECT_EQ(Call(m_pHero, "SetValue", "ssf", "STATS", "fSpeed", 6.0), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:true"});
    EXPECT_FLOAT_EQ(pStats->m_fSpeed, 6.0f);
    EXPECT_EQ(Call(m_pHero, "SetAction", "sb", "walk", 1), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"s:No animation component for entity"});
    EXPECT_EQ(Call(m_pHero, "HasComponent", nullptr), 1);
    EXPECT_EQ(Call(m_pHero, "Nothing", nullptr), 0);

    // A row registered here runs instead of the base's row of the same name and letters.
    g_iWalkingCalls = 0;
    ASSERT_TRUE(RegisterWalkingEntityScriptMethodRows(kWalkingRows));
    // The walking row runs and pushes false because there is no "PUSH" component. The speed
    // staying at 6 instead of 8 proves that the base's row didn't run as well.
    EXPECT_EQ(Call(m_pHero, "SetValue", "ssf", "STATS", "fSpeed", 8.0), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:false"});
    EXPECT_FLOAT_EQ(pStats->m_fSpeed, 6.0f);
    EXPECT_EQ(Call(m_pHero, "SetValue", "ssb", "STATS", "bArmed", 0), 1);  // other letters: the base's
    EXPECT_FALSE(pStats->m_bArmed);
    // Only the "ssf" call reached the walking row; the "ssb" call went to the base, so name and
    // letters together decide the match.
    EXPECT_EQ(g_iWalkingCalls, 1);
    // The script component alone does not know the walking rows.
    CEntity* pPlain = nullptr;
    MakeScripted("Mage", "scripts/mage.lua", "MageNs", &pPlain);
    EXPECT_EQ(Call(pPlain, "Shout", ""), 0);
    EXPECT_EQ(Call(pPlain, "SetDefaultLoop", nullptr), 0);
    EXPECT_EQ(Call(m_pHero, "Shout", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:false"});
    ASSERT_TRUE(UnregisterWalkingEntityScriptMethodRows(kWalkingRows));
    EXPECT_EQ(Call(m_pHero, "Shout", ""), 0);
}

TEST_F(WalkingScriptTest, RowsWithoutAComponentClassOfTheirOwn) {
    // The candidates along X are tried in the order of the two factors.
    class CTestCollisionWorld : public IEntityWorld {
    public:
        bool IsCollidingWithAnyEntity(CEntity*, float x, float, float) override {
            m_tried.push_back(x);
            // With a radius of 0.5, factor 5 gives 2.5, which collides, and factor 20 gives
            // exactly 10.0, which doesn't. The strict comparison matters, since 10.0 lies on the
            // border.
            return x < 10.0f;  // only the second candidate is free
        }
        std::vector<float> m_tried;
    } world;
    IEntityWorld::Install(&world);
    const std::vector<float>& s_tried = world.m_tried;
    CEntityRadius::Set(*m_pHero, 0.5f);
    const float fRadius = m_pHero->GetRadius();
    EXPECT_EQ(Call(m_pHero, "FindCloserValidPosition", "ff", 5.0, 20.0), 0);
    // Three positions are tested for two factors. The checks below cover the last two, which are
    // the candidates; the last one tried is where the entity ends up.
    ASSERT_EQ(s_tried.size(), 3u);
    EXPECT_FLOAT_EQ(s_tried[1], fRadius * 5.0f);
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, s_tried[2]);
    EXPECT_FLOAT_EQ(s_tried[2], fRadius * 20.0f);
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, 10.0f);
    // The installed pointer refers to a local object, so it has to be withdrawn before that object
    // goes out of scope.
    IEntityWorld::Install(nullptr);

    EXPECT_EQ(Call(m_pHero, "SetSweetDeathRevivePos", "fff", 1.0, 2.0, 3.0), 0);
    EXPECT_EQ(Call(m_pHero, "SetSweetDeathRevivePos", nullptr), 1);

    EXPECT_EQ(Call(m_pHero, "IsOnGrab", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:false"});
    // Without a grab component the name rows answer nothing.
    EXPECT_EQ(Call(m_pHero, "GetGrabberName", ""), 0);
    EXPECT_EQ(Call(m_pHero, "GetGrabbedName", ""), 0);
    EXPECT_EQ(Call(m_pHero, "EndGrab", ""), 0);
    CGrabComponent* pGrab = Add<CGrabComponent>(m_pHero, "GRAB");
    EXPECT_EQ(Call(m_pHero, "IsOnGrab", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:true"});
    pGrab->SetEnabled(false);
    EXPECT_EQ(Call(m_pHero, "IsOnGrab", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:false"});
    // No partner: the empty names.
    EXPECT_EQ(Call(m_pHero, "GetGrabberName", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"s:"});
    EXPECT_EQ(Call(m_pHero, "GetGrabbedName", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"s:"});
}

TEST_F(WalkingScriptTest, CanAttackByAirReadsTheEnemyDefinition) {
    bool bValue = true;
    EXPECT_TRUE(m_pHero->AccessBoolProperty("CanAttackByAir", &bValue, false));
    EXPECT_FALSE(bValue);  // no AI component
    CAIComponent* pAI = Add<CAIComponent>(m_pHero, "AI");
    // Set back to true before the second read, so that the false found afterwards is an answer and
    // not a leftover from the first.
    bValue = true;
    EXPECT_TRUE(m_pHero->AccessBoolProperty("CanAttackByAir", &bValue, false));
    EXPECT_FALSE(bValue);  // no definition
    test_support::RegisterTestDefinition("Flier")->m_bCanAttackByAir = true;
    base::file::CRntFile params;
    // The parameter stream names the definition, and SetParams connects the AI component to it.
    // The flag was false after the previous read, so the true below comes from "Flier".
    params.WriteFormat("s", "Flier");
    pAI->SetParams(params);
    EXPECT_TRUE(m_pHero->AccessBoolProperty("CanAttackByAir", &bValue, false));
    EXPECT_TRUE(bValue);
    EXPECT_FALSE(m_pHero->AccessBoolProperty("CanAttackByAir", &bValue, true));
}
