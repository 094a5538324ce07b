// The script components of level devices, each on its real device component:
// the carousel and its obstacles, combat zones, elevators, grip points, moving
// platforms, start points and the mine wagon.
#include <string>
#include <vector>

#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/combat/level/GripPointComponent.h"
#include "game/components/movement/movers/ElevatorMovement.h"
#include "game/components/movement/movers/WagonMinesMovement.h"
#include "game/components/objects/platforms/CarouselComponent.h"
#include "game/components/objects/platforms/CarouselObstacleComponent.h"
#include "game/components/objects/platforms/MovingPlatform.h"
#include "game/components/objects/startpoint/StartPointComponent.h"
#include "game/components/script/devices/CarouselScriptComponent.h"
#include "game/components/script/devices/CombatZoneScriptComponent.h"
#include "game/components/script/devices/ElevatorScriptComponent.h"
#include "game/components/script/devices/GripScriptComponent.h"
#include "game/components/script/devices/MovingPlatformScriptComponent.h"
#include "game/components/script/devices/StartPointScriptComponent.h"
#include "game/components/script/devices/WagonMinesScriptComponent.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/SLogicPath.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/script/ScriptMethodTestSupport.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Records the names of the messages it receives.
class CMessageLog : public CComponent {
    DECLARE_TYPE(CMessageLog, CComponent)
public:
    int32_t OnMessage(SComponentMessage& message) override {
        // Zeroed so that a message without a text is logged as "Name=" and not with stray
        // characters. The size is the stream's own text field size, which is the room an "s" read
        // needs.
        char acText[base::file::CRntFile::kTextFieldSize] = {};
        message.m_Parameters.ReadFormatFromStart("s", acText);
        m_received.push_back(std::string(message.m_sName.CStr()) + "=" + acText);
        // Every message counts as handled, whatever its name, so a sender can't tell this log from
        // a component that understood it.
        return E_MESSAGE_HANDLED;
    }
    std::vector<std::string> m_received;
};
DEFINE_TYPE(CMessageLog) {}

// The level table "RoomA" notes the calls of its function "F".
const char* const kLevelScript =
    "calls = ''\nRoomA = {}\n"
    "function RoomA.F(a, b) calls = calls .. 'F ' .. a .. ' ' .. b .. ';' end\n"
    "function RoomA.G(a, b) calls = calls .. 'G ' .. a .. ' ' .. b .. ';' end\n";

class DeviceScripts : public ScriptMethodTest {
protected:
    void SetUp() override {
        ScriptMethodTest::SetUp();
        m_pGame->Init();
        // The second name matches the Lua table "RoomA" made by kLevelScript. Scenario functions
        // are looked up there, so the plain name "F" in a start point reaches RoomA.F.
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        m_pGame->SetScenario(m_pScenario);
        ASSERT_EQ(luaL_dostring(L, kLevelScript), 0);
    }
    void TearDown() override {
        // The list is a separate copy, so taking entities out of the scenario doesn't disturb the
        // loop. It has to happen before the scenario is deleted below, so that no entity is still
        // attached to it then.
        CGameManager::TEntityList made;
        m_pGame->GetAllEntities(made);
        for (CEntity* pEntity : made)
            if (pEntity->GetScenario() != nullptr) pEntity->GetScenario()->RemoveEntity(pEntity);
        m_pGame->SetScenario(nullptr);  // deletes the scenario
        // The carousel test registers classes in this singleton; destroying it keeps them out of
        // the next test.
        CCharClassManager::DestroyInstance();
        ScriptMethodTest::TearDown();
    }

    // An entity of the scenario with the script component of class T and the device D under the key.
    template <class T, class D>
    D* Device(const char* szName, const char* szKey, T** ppScript = nullptr) {
        CEntity* pEntity = nullptr;
        T* pScript = MakeScripted<T>(szName, nullptr, nullptr, &pEntity);
        // A non-fatal check, because the framework's fatal ones contain a plain return and can't
        // be used in a function that returns a value.
        EXPECT_NE(pScript, nullptr);
        // The device is added after the script component. Tests that need the script's direct
        // reference to it therefore call BindSiblings once this helper has returned.
        D* pDevice = Add<D>(pEntity, szKey);
        m_pScenario->AddEntity(pEntity);
        if (ppScript != nullptr) *ppScript = pScript;
        return pDevice;
    }
    // The level script's calls since the last read.
    std::string Calls() {
        // Two Lua statements on one line: the log is copied to "joined" and then emptied. A later
        // call thus returns only what was noted since this one, and an empty text means that
        // nothing was called.
        luaL_dostring(L, "joined = calls calls = ''");
        lua_getglobal(L, "joined");
        // Copied into a std::string before the pop, since Lua may free its own text once the value
        // has left the stack.
        std::string s = lua_tostring(L, -1);
        lua_pop(L, 1);
        return s;
    }
    // A record of one "i" (scripts never make one).
    int CallWithInt(CEntity* pEntity, const char* szName, int32_t iValue) {
        auto* pArgs = base::mem::New<SScriptCallArgs>(base::mem::E_ALLOC_LUA);
        // strncpy fills the rest of the field with zeros, so the one letter is properly
        // terminated.
        std::strncpy(pArgs->m_szLetters, "i", SScriptCallArgs::kMaxLetters);
        pArgs->m_values.WriteFormat("i", iValue);
        // Writing leaves the position behind the value. Without going back to the start, the row
        // would read past the integer.
        pArgs->m_values.Seek(0, 0);
        m_args.push_back(pArgs);
        return pEntity->CallMethod(szName, pArgs, L);
    }

    CScenario* m_pScenario = nullptr;
};

}  // namespace

// The obstacle count rounds (+ 0.5, truncated); the floor speed reads with the
// turning direction; an obstacle tells its height by name.
TEST_F(DeviceScripts, CarouselRoundsItsCountAndNamesHeights) {
    // Initialising the carousel needs these classes for its obstacles, so each name in the list is
    // registered first. They share one source text: a size, a trigger and the obstacle component.
    for (const char* szClass : CCarouselComponent::kObstacleClasses) {
        CCharClass* pClass = test_support::LoadClassSource(
            std::string("class ") + szClass +
            "\nprop DimX f 80\nprop DimY f 200\nprop DimZ f 60\n"
            "component TRIGGER CTriggerComponent 0 0\ncomponent CAROUSEL_OBSTACLE CCarouselObstacleComponent 0 0\n");
        ASSERT_NE(pClass, nullptr);
        CCharClassManager::GetInstance()->RegisterCharClass(CRntString(szClass), pClass);
    }
    CCarouselScriptComponent* pScript = nullptr;
    auto* pCarousel = Device<CCarouselScriptComponent, CCarouselComponent>("Carousel01", "CAROUSEL", &pScript);
    CEntity* pEntity = pCarousel->GetOwner();
    ASSERT_TRUE(pScript->BindSiblings());
    // 7.5 + 0.5 is 8.0 and gives 8. The second call has 7.49 + 0.5 = 7.99, which is cut to 7. It
    // also shows that a repeated "Init" replaces the obstacle count and doesn't add to it.
    EXPECT_EQ(Call(pEntity, "Init", "ff", 0.5, 7.5), 0);
    EXPECT_EQ(pCarousel->GetObstacleCount(), 8);
    EXPECT_EQ(Call(pEntity, "Init", "ff", 0.5, 7.49), 0);
    EXPECT_EQ(pCarousel->GetObstacleCount(), 7);

    pCarousel->m_fFloorDesiredAngularSpeed = 2.0f;
    // The direction is kept apart from the speed: 2.0 was set above, and after one inversion the
    // property reads -2.0.
    EXPECT_EQ(Call(pEntity, "InvertRotation", ""), 0);
    float fSpeed = 0.0f;
    EXPECT_TRUE(pEntity->AccessFloatProperty("FloorDesiredAngularVelocity", &fSpeed, false));
    EXPECT_FLOAT_EQ(fSpeed, -2.0f);
    // The second argument, 0.5, is the one that arrives as the speed factor.
    EXPECT_EQ(Call(pEntity, "Reset", "ffff", 1.0, 0.5, 0.0, 0.0), 0);
    EXPECT_FLOAT_EQ(pCarousel->GetSpeedFactor(), 0.5f);
    CRntString sHeight("kept");
    // This entity has a carousel but no obstacle, and the read is refused. The opposite case
    // further down is not symmetrical: a floor speed read without a carousel is still answered
    // with true.
    EXPECT_FALSE(pEntity->AccessStringProperty("ObstacleHeight", &sHeight, false)) << "no obstacle here";

    CCarouselScriptComponent* pObstacleScript = nullptr;
    auto* pObstacle = Device<CCarouselScriptComponent, CCarouselObstacleComponent>("Obstacle01", "CAROUSEL_OBSTACLE",
                                                                                   &pObstacleScript);
    // One of the two devices is enough for binding to succeed. The entity at the end of this test,
    // which has neither, fails.
    ASSERT_TRUE(pObstacleScript->BindSiblings()) << "an obstacle alone binds";
    struct SCase {
        CCarouselObstacleComponent::EHeight eHeight;
        const char* szName;
    };
    for (const SCase& c : {SCase{CCarouselObstacleComponent::E_HEIGHT_LOW, "LOW"},
                           SCase{CCarouselObstacleComponent::E_HEIGHT_MIDDLE, "MIDDLE"},
                           SCase{CCarouselObstacleComponent::E_HEIGHT_HIGH, "HIGH"}}) {
        pObstacle->SetHeight(c.eHeight);
        EXPECT_TRUE(pObstacle->GetOwner()->AccessStringProperty("ObstacleHeight", &sHeight, false));
        EXPECT_EQ(sHeight, CRntString(c.szName));
    }
    // Without a carousel the floor speed stays as it was, and is still answered.
    fSpeed = 9.0f;
    // The return value can't show that the carousel is missing. The preset 9.0 is what reveals
    // that nothing was written.
    EXPECT_TRUE(pObstacle->GetOwner()->AccessFloatProperty("FloorDesiredAngularVelocity", &fSpeed, false));
    EXPECT_EQ(fSpeed, 9.0f);

    CCarouselScriptComponent* pBare = nullptr;
    MakeScripted<CCarouselScriptComponent>("Bare", nullptr, nullptr)->BindSiblings();
    // The component is fetched again through its entity and the "SCRIPT" key. The static_cast does
    // no check at run time and is right because the entity was made with exactly this class just
    // above.
    pBare =
        static_cast<CCarouselScriptComponent*>(m_pGame->FindEntity(CRntString("Bare"))->GetComponentByName("SCRIPT"));
    EXPECT_FALSE(pBare->BindSiblings()) << "neither carousel nor obstacle";
}

// "Configure" cuts its numbers toward zero, "Reset" sets every limit to 1, and
// the single limits take an "i" that a script's numbers never make.
TEST_F(DeviceScripts, CombatZoneLimits) {
    CCombatZoneScriptComponent* pScript = nullptr;
    auto* pZone = Device<CCombatZoneScriptComponent, CCombatZoneComponent>("Zone01", "COMBATZONE", &pScript);
    CEntity* pEntity = pZone->GetOwner();
    pScript->BindSiblings();
    // The arguments follow the order of the limit indices. Cutting toward zero turns 2.9 into 2
    // and 4.99 into 4, and -1.5 into -1, where rounding down would give -2. Negative limits are
    // stored as they come.
    EXPECT_EQ(Call(pEntity, "Configure", "fffff", 2.9, 3.0, 4.99, -1.5, 6.0), 0);
    const int32_t aiExpected[] = {2, 3, 4, -1, 6};
    for (int32_t i = 0; i < CCombatZoneComponent::E_LIMIT_COUNT; ++i) EXPECT_EQ(pZone->GetLimit(i), aiExpected[i]);
    EXPECT_EQ(Call(pEntity, "Reset", ""), 0);
    for (int32_t i = 0; i < CCombatZoneComponent::E_LIMIT_COUNT; ++i) EXPECT_EQ(pZone->GetLimit(i), 1);
    // A call that matches no letters returns 0, the same as a row that ran without results. The
    // limit itself has to be read to see that nothing happened.
    EXPECT_EQ(Call(pEntity, "MaxAttack", "f", 5.0), 0);
    EXPECT_EQ(Call(pEntity, "MaxAttack", nullptr), 1) << "the name exists";
    EXPECT_EQ(pZone->GetLimit(CCombatZoneComponent::E_LIMIT_TOTAL_ATTACKS), 1) << "a script's number matches nothing";
    // The same name and number with the letter "i" does match, and the total rises from 1 to 5.
    // The letters of the record decide this, not the value.
    EXPECT_EQ(CallWithInt(pEntity, "MaxAttack", 5), 0);
    EXPECT_EQ(pZone->GetLimit(CCombatZoneComponent::E_LIMIT_TOTAL_ATTACKS), 5);
    EXPECT_EQ(CallWithInt(pEntity, "MaxAirAttackers", 3), 0);
    EXPECT_EQ(pZone->GetLimit(CCombatZoneComponent::E_LIMIT_AIR_ATTACKERS), 3);
}

// The use mode by its whole name in any case; a shortened name changes
// nothing and is still taken. A call to a stop during a use ends the use
// first; the lift then moves toward "End" with a positive speed.
TEST_F(DeviceScripts, ElevatorModesAndCalls) {
    CElevatorScriptComponent* pScript = nullptr;
    auto* pLift = Device<CElevatorScriptComponent, CElevatorMovement>("Lift01", "MOVEMENT", &pScript);
    CEntity* pEntity = pLift->GetOwner();
    pScript->BindSiblings();
    ASSERT_EQ(pScript->GetElevator(), pLift);
    // Lower case is accepted for a mode whose own spelling has capitals.
    CRntString sMode("automatic");
    EXPECT_TRUE(pEntity->AccessStringProperty("UseMode", &sMode, true));
    EXPECT_EQ(pLift->GetUseMode(), CElevatorMovement::E_USE_AUTOMATIC);
    sMode = "Auto";
    // True says that the property was taken, not that the mode changed. A caller who needs
    // certainty has to read the mode back.
    EXPECT_TRUE(pEntity->AccessStringProperty("UseMode", &sMode, true));
    EXPECT_EQ(pLift->GetUseMode(), CElevatorMovement::E_USE_AUTOMATIC);
    sMode = "TURNINGSTICK";
    EXPECT_TRUE(pEntity->AccessStringProperty("UseMode", &sMode, true));
    // Emptied so that the read must supply the text. It gives the mode's own spelling,
    // "TurningStick", and not the capitals that were written.
    sMode = "";
    EXPECT_TRUE(pEntity->AccessStringProperty("UseMode", &sMode, false));
    EXPECT_EQ(sMode, CRntString("TurningStick"));

    float x = 0.0f, y = 500.0f, z = 0.0f;
    // The lift starts at the origin, so the end point (0, 500, 0) gives a travel of 500 along the
    // unit axis (0, 1, 0). Length and axis are both derived from this one write.
    EXPECT_TRUE(pEntity->AccessVectorProperty("MaxPosition", &x, &y, &z, true));
    EXPECT_FLOAT_EQ(pLift->GetLength(), 500.0f);
    EXPECT_FLOAT_EQ(pLift->GetAxis().y, 1.0f);

    // "OnUseStart" gets a name and not an entity, so the user has to exist in the game before the
    // call.
    m_pGame->CreateEntity("Hero", true);
    EXPECT_EQ(Call(pEntity, "OnUseStart", "s", "Hero"), 0);
    ASSERT_EQ(pLift->GetState(), CElevatorMovement::E_STATE_IN_USE);
    EXPECT_NE(pLift->GetUser(), nullptr);
    EXPECT_EQ(Call(pEntity, "CallTo", "s", "Nowhere"), 0);
    EXPECT_EQ(pLift->GetState(), CElevatorMovement::E_STATE_IN_USE) << "an unknown stop does nothing";
    // Leaving the use comes before the sending: the user is cleared and the state goes from in use
    // to sent. With an unknown stop, as above, neither step happens and the user stays.
    EXPECT_EQ(Call(pEntity, "CallTo", "s", "End"), 0);
    EXPECT_EQ(pLift->GetUser(), nullptr) << "the use ended first";
    EXPECT_EQ(pLift->GetState(), CElevatorMovement::E_STATE_SENT);
    EXPECT_EQ(pLift->GetTargetPosition(), CElevatorMovement::E_POSITION_END);
    // The call to the stop sets only the state and the target. The speed is checked after an
    // update has moved the lift; its sign is positive toward "End".
    pLift->Update(0.1f);
    EXPECT_GT(pLift->GetSpeed(), 0.0f);

    // Places the lift at the stop at once, without travelling: the height is the full 500 straight
    // after the call, with no update in between.
    EXPECT_EQ(Call(pEntity, "ResetPosition", "s", "End"), 0);
    EXPECT_FLOAT_EQ(pEntity->GetPosition().y, 500.0f);
    EXPECT_EQ(Call(pEntity, "Stop", "b", 1), 0);
    EXPECT_EQ(pLift->GetSpeed(), 0.0f);
}

// "OnUngrip" travels as "OnUnGrip"; "OnGrip" keeps its name.
TEST_F(DeviceScripts, GripFunctionsTravelAsMessages) {
    // The log sits under the key "GRIP" in place of a grip point. The property writes go to
    // whatever component has that key, so the messages can be read here as text.
    auto* pLog = Device<CGripScriptComponent, CMessageLog>("Hook01", "GRIP");
    CEntity* pEntity = pLog->GetOwner();
    CRntString sFunction("Swung");
    EXPECT_TRUE(pEntity->AccessStringProperty("OnUngrip", &sFunction, true));
    EXPECT_TRUE(pEntity->AccessStringProperty("OnGrip", &sFunction, true));
    // The list also fixes the order and shows that one write makes one message. The extra
    // parentheses are needed because the macro would otherwise split its arguments at the comma
    // inside the braces.
    EXPECT_EQ(pLog->m_received, (std::vector<std::string>{"OnUnGrip=Swung", "OnGrip=Swung"}));
    // Unlike the two properties, this method needs a real grip point. The log under the key
    // doesn't count as one, and the call ends quietly.
    EXPECT_EQ(Call(pEntity, "Enable", ""), 0) << "no grip point: nothing";

    auto* pGrip = Device<CGripScriptComponent, CGripPointComponent>("Hook02", "GRIP");
    // The same write now goes to the real component, which shows that it understands the message
    // that the log merely recorded.
    EXPECT_TRUE(pGrip->GetOwner()->AccessStringProperty("OnGrip", &sFunction, true));
    EXPECT_EQ(pGrip->GetOnGripFunction(), CRntString("Swung"));
}

// Each swing limit reaches its own value of the grip point; a flag given as a
// number matches nothing, and without a grip point the rows do nothing.
TEST_F(DeviceScripts, GripSwingLimitsReachTheGripPoint) {
    auto* pGrip = Device<CGripScriptComponent, CGripPointComponent>("Hook03", "GRIP");
    CEntity* pEntity = pGrip->GetOwner();
    // The starting values are checked because the tests below prove a change. A limit or flag that
    // already had the wanted value would prove nothing.
    EXPECT_EQ(pGrip->GetInnerLimit(), 0.0f);
    EXPECT_FALSE(pGrip->HasHardLimit());
    EXPECT_FALSE(pGrip->IsMinRadiusRappelLimit());

    const struct {
        const char* szName;
        float fValue;
        // The getter is kept as a member function pointer, so a single loop can pair each script
        // name with the value it must reach. A name wired to the wrong value would show up at
        // once.
        float (CGripPointComponent::*Get)() const;
    } kNumbers[] = {
        {"SetInnerLimit", 0.75f, &CGripPointComponent::GetInnerLimit},
        {"SetMaxRadius", 420.0f, &CGripPointComponent::GetMaxRadius},
        {"SetMaxSpeed", 9.5f, &CGripPointComponent::GetMaxSpeed},
        {"SetArchLimitThreshold", -0.25f, &CGripPointComponent::GetArchLimitThreshold},
    };
    for (const auto& row : kNumbers) {
        // Call takes its values as variable arguments, where a number travels as a double. The
        // chosen values, such as 0.75 and -0.25, are exact in binary, so the comparison below can
        // demand equality.
        EXPECT_EQ(Call(pEntity, row.szName, "f", static_cast<double>(row.fValue)), 0) << row.szName;
        EXPECT_EQ((pGrip->*row.Get)(), row.fValue) << row.szName;
    }
    const struct {
        const char* szName;
        bool (CGripPointComponent::*Get)() const;
    } kFlags[] = {
        {"SetHardLimit", &CGripPointComponent::HasHardLimit},
        {"SetNeedsCheckNavigationToGrip", &CGripPointComponent::NeedsCheckNavigationToGrip},
        {"SetDisablesOutOfFustrum", &CGripPointComponent::DisablesOutOfFustrum},
    };
    for (const auto& row : kFlags) {
        // The number comes first, while the flag is still false, so an accepted 1.0 would be seen.
        // Then 1 and 0 are sent as real flags, which shows that the row stores its argument and
        // doesn't merely switch the flag on.
        EXPECT_EQ(Call(pEntity, row.szName, "f", 1.0), 0) << row.szName;
        EXPECT_FALSE((pGrip->*row.Get)()) << row.szName << ": a number is not a flag";
        EXPECT_EQ(Call(pEntity, row.szName, "b", 1), 0) << row.szName;
        EXPECT_TRUE((pGrip->*row.Get)()) << row.szName;
        EXPECT_EQ(Call(pEntity, row.szName, "b", 0), 0) << row.szName;
        EXPECT_FALSE((pGrip->*row.Get)()) << row.szName;
    }
    // One row sets two things: the flag and the minimum radius of 150.
    EXPECT_EQ(Call(pEntity, "SetMinRadiusAsRappelLimit", "bf", 1, 150.0), 0);
    EXPECT_TRUE(pGrip->IsMinRadiusRappelLimit());
    EXPECT_EQ(pGrip->GetMinRadius(), 150.0f);
    // Without the radius the letters "b" don't match "bf". The 0 is not applied and the flag stays
    // on.
    EXPECT_EQ(Call(pEntity, "SetMinRadiusAsRappelLimit", "b", 0), 0) << "the name alone matches nothing";
    EXPECT_TRUE(pGrip->IsMinRadiusRappelLimit());
    // This asks only whether the name exists and answers 1. The speed of 9.5 from the loop is
    // untouched.
    EXPECT_EQ(Call(pEntity, "SetMaxSpeed", nullptr), 1) << "no argument record";
    EXPECT_EQ(pGrip->GetMaxSpeed(), 9.5f);

    auto* pLog = Device<CGripScriptComponent, CMessageLog>("Hook04", "GRIP");
    EXPECT_EQ(Call(pLog->GetOwner(), "SetMaxRadius", "f", 10.0), 0) << "no grip point: nothing";
    EXPECT_EQ(Call(pLog->GetOwner(), "SetMinRadiusAsRappelLimit", "bf", 1, 10.0), 0);
    // The limits go directly to a grip point and have no message to fall back on, unlike "OnGrip"
    // and "OnUngrip", so the log remains empty.
    EXPECT_TRUE(pLog->m_received.empty());
}

// "GoToPathNode" rounds its node and runs Once; "FreezeFor" stops the
// platform for the time; "StopMovingPlatform" ends the path.
TEST_F(DeviceScripts, PlatformPathsFreezeAndStop) {
    auto* pPath = base::mem::New<SLogicPath>(base::mem::E_ALLOC_LOGIC);
    pPath->m_sName = "Rail";
    auto* pRun = base::mem::New<SLogicSubPath>(base::mem::E_ALLOC_LOGIC);
    // Six nodes, 200 apart along X, from 0 to 1000. The X position alone therefore tells on which
    // node the platform stands: node 3 is at 600.
    for (int i = 0; i < 6; ++i) pRun->m_Nodes.PushBack(SLogicPathNode{CVector3D(200.0f * i, 0, 0)});
    pPath->m_SubPaths.PushBack(pRun);
    ASSERT_TRUE(m_pScenario->AddLogicPath(pPath));

    CMovingPlatformScriptComponent* pScript = nullptr;
    auto* pPlatform = Device<CMovingPlatformScriptComponent, CMovingPlatform>("Platform01", "MOVEMENT", &pScript);
    CEntity* pEntity = pPlatform->GetOwner();
    pScript->BindSiblings();
    // 2.5 + 0.5 gives 3, so the half rounds up and the target is node 3, not node 2. "Once" is
    // chosen by the row itself; the script passes no mode.
    EXPECT_EQ(Call(pEntity, "GoToPathNode", "sbf", "Rail", 0, 2.5), 0);
    EXPECT_EQ(pPlatform->GetPathName(), CRntString("Rail"));
    EXPECT_EQ(pPlatform->GetPathMode(), CMovingPlatform::E_PATH_ONCE);
    // Run to the end: the platform stops on node 3.
    for (int i = 0; i < 900 && !pPlatform->GetPathName().IsEmpty(); ++i) pPlatform->Update(1.0f / 30.0f);
    // The loop ends when the path name empties or after 900 steps, which is 30 seconds of play.
    // This check tells arrival from running out of steps.
    EXPECT_TRUE(pPlatform->GetPathName().IsEmpty());
    // The tolerance of 6 is far below the node distance of 200, so a stop on a neighbouring node
    // would still fail.
    EXPECT_NEAR(pEntity->GetPosition().x, 600.0f, 6.0f);

    // The same path can be taken again after it has ended. The mode is given as text here, and the
    // lower-case "loop" is accepted.
    EXPECT_EQ(Call(pEntity, "FollowPath", "ssb", "Rail", "loop", 0), 0);
    EXPECT_EQ(pPlatform->GetPathMode(), CMovingPlatform::E_PATH_LOOP);
    EXPECT_EQ(Call(pEntity, "FreezeFor", "f", 1.5), 0);
    EXPECT_FLOAT_EQ(pPlatform->GetFreezeTime(), 1.5f);
    const CVector3D vAt = pEntity->GetPosition();
    // Half a second is less than the freeze of 1.5, so the platform must not have moved at all;
    // hence the exact comparison.
    pPlatform->Update(0.5f);
    EXPECT_EQ(pEntity->GetPosition(), vAt) << "frozen";
    // Stopping clears the path even though the freeze hasn't run out yet.
    EXPECT_EQ(Call(pEntity, "StopMovingPlatform", ""), 0);
    EXPECT_TRUE(pPlatform->GetPathName().IsEmpty());
}

// The start point calls its scenario function with its own and the player's
// names when its entity carries this script component; "OnTeleport" replaces it.
TEST_F(DeviceScripts, StartPointCallsItsFunctionAndOnTeleportReplacesIt) {
    auto* pStart = Device<CStartPointScriptComponent, CStartPointComponent>("Start01", "STARTPOINT");
    CEntity* pEntity = pStart->GetOwner();
    pStart->m_sFunction = "F";
    // The entity's cached components are refreshed after both are in place and before the player
    // is set down, since the call to the function depends on the script component beside the start
    // point.
    pEntity->UpdateComponentCache();
    CEntity* pPlayer = m_pGame->CreateEntity("Hero", true);
    pStart->OnPlayerPlaced(pPlayer);
    // The text comes from RoomA.F, which joins its two arguments: the start point's entity first,
    // the player second.
    EXPECT_EQ(Calls(), "F Start01 Hero;");
    CRntString sFunction("G");
    EXPECT_TRUE(pEntity->AccessStringProperty("OnTeleport", &sFunction, true));
    EXPECT_EQ(pStart->GetFunction(), CRntString("G"));
    pStart->OnPlayerPlaced(pPlayer);
    // Only "G" is noted. Had the new function been added beside the old one, a second "F" entry
    // would appear, because the previous read emptied the log.
    EXPECT_EQ(Calls(), "G Start01 Hero;");

    // Under a plain script component the start point calls nothing.
    auto* pPlain = Device<CScriptComponent, CStartPointComponent>("Start02", "STARTPOINT");
    // Set up just like the first start point, with a function that exists in the level table. The
    // class of the script component is the one difference that matters, so the empty log can be
    // put down to it.
    pPlain->m_sFunction = "F";
    pPlain->GetOwner()->UpdateComponentCache();
    pPlain->OnPlayerPlaced(pPlayer);
    EXPECT_EQ(Calls(), "");
}

// The wagon's combat ends; its friend is the named entity, an unknown name
// leaves it.
TEST_F(DeviceScripts, WagonEndsCombatAndTakesAFriend) {
    CWagonMinesScriptComponent* pScript = nullptr;
    auto* pWagon = Device<CWagonMinesScriptComponent, CWagonMinesMovement>("Wagon01", "MOVEMENT", &pScript);
    CEntity* pEntity = pWagon->GetOwner();
    pScript->BindSiblings();
    EXPECT_EQ(Call(pEntity, "OnEndCombat", ""), 0);
    // The row has no result to check, so the wagon's own flag shows that the call arrived.
    EXPECT_TRUE(pWagon->m_bCombatEnded);
    CEntity* pFriend = m_pGame->CreateEntity("Boss01", true);
    EXPECT_EQ(Call(pEntity, "NotifyFriend", "s", "Boss01"), 0);
    EXPECT_EQ(pWagon->GetFriend(), pFriend);
    // Both calls return 0, so a script can't tell a failed lookup from a successful one. The
    // earlier friend is kept and not replaced by null.
    EXPECT_EQ(Call(pEntity, "NotifyFriend", "s", "Nobody"), 0);
    EXPECT_EQ(pWagon->GetFriend(), pFriend);
}
