// The script component: loading, events, callbacks, messages and namespace calls.
#include <string>
#include <vector>

#include "base/log/Assert.h"
#include "base/log/LogCapture.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "tests/game/components/script/ScriptComponentTestSupport.h"

using base::global::CRntString;

namespace {

// Records every event of the namespace Bat in Calls as "<event>:<args joined by '|'>".
const char kBat[] =
    "Loads = (Loads or 0) + 1\n"
    "Calls = Calls or {}\n"
    "Bat = {}\n"
    "local function rec(name) return function(...) "
    "  local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end "
    "  table.insert(Calls, name .. ':' .. table.concat(t, '|')) end end\n"
    "Bat.PreBeginPlay = rec('PreBeginPlay')\n"
    "Bat.BeginPlay = rec('BeginPlay')\n"
    "Bat.OnDead = rec('OnDead')\n"
    "Bat.OnEvent = rec('OnEvent')\n"
    "Bat.Fails = function() error('boom') end\n"
    "Bat.Result = function() return { fSpeed = 3, Count = 3, Ratio = 0.5, Name = 'Hero' } end\n"
    "Cb = { Fire = rec('Fire') }\n";

// Running this file would leave two traces: OtherLoaded is set, and Bat is replaced by a table
// without OnDead.
const char kOther[] = "OtherLoaded = true\nBat = { Other = true }\n";

}  // namespace

TEST_F(ScriptComponentTest, CreatedByClassNameWithEmptyTextsAndReferences) {
    RegisterAllTypes();
    CScriptComponent* pScript =
        CreateTypedObjectByName<CScriptComponent>(CRntString("CScriptComponent"), base::mem::E_ALLOC_LOGIC);
    ASSERT_NE(pScript, nullptr);
    EXPECT_TRUE(pScript->GetLuaFilePath().IsEmpty());
    EXPECT_TRUE(pScript->GetLuaNamespace().IsEmpty());
    EXPECT_EQ(pScript->GetLife(), nullptr);
    EXPECT_EQ(pScript->GetMovement(), nullptr);
#if PROJECT_ASSERTS_ENABLED
    // Its methods act on an entity: a call before it has one is a wiring fault.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The call runs in a child process, so pScript is still intact here and is deleted below.
    EXPECT_DEATH(pScript->CallMethod("Anything", nullptr, L), "assertion 'm_pOwner != nullptr' failed");
#endif
    // No entity owns this component, so the test frees it itself, and does so before the type
    // registry is shut down.
    base::mem::Delete(pScript);
    ShutdownTypeRegistry();
}

TEST_F(ScriptComponentTest, OneNamespaceOneFileRunsOnceAndEventsCarryEachName) {
    PutScript("scripts/bat.lc", kBat);
    CEntity* pFirst = nullptr;
    CEntity* pSecond = nullptr;
    // The data holds "scripts/bat.lc" while the component is given "scripts/Bat.lua": the lookup
    // uses the lower-case name with the compiled extension, and the component keeps the path as
    // given.
    MakeScripted("Bat01", "scripts/Bat.lua", "Bat", &pFirst);
    MakeScripted("Bat02", "scripts/Bat.lua", "Bat", &pSecond);
    // Loads is raised on each run of the file and reads on each file access, so 1 in both shows
    // that the second entity neither ran nor read it again.
    EXPECT_EQ(Eval("Loads"), "1");
    EXPECT_EQ(m_files.reads.size(), 1u);

    pFirst->PreBeginPlay();
    pSecond->PreBeginPlay();
    // The event is not sent directly as PreBeginPlay was above; it follows from filing the
    // entities, in the order they were made.
    m_pGame->FileLooseEntities();  // begin play
    EXPECT_EQ(Eval("table.concat(Calls, ',')"),
              "PreBeginPlay:Bat01,PreBeginPlay:Bat02,BeginPlay:Bat01,BeginPlay:Bat02");
}

// A class whose script the data lacks is named with its entity; one that is there is not.
TEST_F(ScriptComponentTest, AScriptMissingFromTheDataIsNamed) {
    PutScript("scripts/bat.lc", kBat);
    // Has to exist before the scripts are made, since it is their creation that logs. It gathers
    // the lines of both entities, so the first check must stand before "Owl01" is created.
    base::log::CLogCapture lines("script");
    MakeScripted("Bat01", "scripts/Bat.lua", "Bat");
    EXPECT_EQ(lines.Text().find("is not in the data"), std::string::npos) << lines.Text();
    MakeScripted("Owl01", "scripts/Owl.lua", "Owl");
    EXPECT_NE(lines.Text().find("the script \"scripts/Owl.lua\" of \"Owl01\" is not in the data; its calls of "
                                "\"Owl\" do nothing"),
              std::string::npos)
        << lines.Text();
}

TEST_F(ScriptComponentTest, OneNamespaceTwoFilesRunsOnlyTheFirst) {
    PutScript("scripts/bat.lc", kBat);
    PutScript("scripts/other.lc", kOther);
    CScriptComponent* pFirst = MakeScripted("Bat01", "scripts/Bat.lua", "Bat");
    // The namespace decides, not the file: Bat is already loaded, so "scripts/Other.lua" is not
    // run. The component still stores that path, and its calls reach the functions from the first
    // file.
    CScriptComponent* pSecond = MakeScripted("Bat02", "scripts/Other.lua", "Bat");
    EXPECT_EQ(Eval("OtherLoaded"), "nil");
    EXPECT_STREQ(pSecond->GetLuaFilePath().CStr(), "scripts/Other.lua");
    pFirst->CallNamespaceFunction("OnDead", "ss", "Bat01", "Hero");
    pSecond->CallNamespaceFunction("OnDead", "ss", "Bat02", "Hero");
    EXPECT_EQ(Eval("table.concat(Calls, ',')"), "OnDead:Bat01|Hero,OnDead:Bat02|Hero");
}

TEST_F(ScriptComponentTest, ParametersAreReadWhileDataRemainsAndCutAt127) {
    PutScript("scripts/bat.lc", kBat);
    // A path alone: no namespace, nothing imported.
    CScriptComponent* pPathOnly = MakeScripted("A", "scripts/Bat.lua", nullptr);
    EXPECT_STREQ(pPathOnly->GetLuaFilePath().CStr(), "scripts/Bat.lua");
    EXPECT_TRUE(pPathOnly->GetLuaNamespace().IsEmpty());
    // No data at all: both texts empty.
    CScriptComponent* pEmpty = MakeScripted("B", nullptr, nullptr);
    EXPECT_TRUE(pEmpty->GetLuaFilePath().IsEmpty());
    // The script exists in the data, so the empty list of reads is due to the missing namespace,
    // not to a missing file.
    EXPECT_TRUE(m_files.reads.empty());
    EXPECT_EQ(Eval("Loads"), "nil");
    // A long text keeps its first 127 characters.
    const std::string sLong(200, 'n');
    CScriptComponent* pLong = MakeScripted("C", "scripts/x.lua", sLong.c_str());
    EXPECT_EQ(std::string(pLong->GetLuaNamespace().CStr()), sLong.substr(0, 127));
}

TEST_F(ScriptComponentTest, NamespaceCallsLeaveTheStackAndCallNothingWhenUnresolved) {
    PutScript("scripts/bat.lc", kBat);
    CScriptComponent* pBat = MakeScripted("Bat01", "scripts/Bat.lua", "Bat");
    CScriptComponent* pNone = MakeScripted("Rock", nullptr, nullptr);
    // A trap under the empty name: if a call with an empty namespace were looked up, this would
    // add 'empty' to Calls, and the list compared at the end would differ.
    ASSERT_EQ(Run("_G[''] = { OnDead = function() table.insert(Calls, 'empty') end }"), "");
    // Each call, resolved or not, must bring the stack back to this height; otherwise values would
    // pile up in the shared Lua state.
    const int iTop = lua_gettop(L);

    pBat->CallNamespaceFunction("OnDead", "ss", "Bat01", "Hero");
    EXPECT_EQ(lua_gettop(L), iTop);
    pNone->CallNamespaceFunction("OnDead", "ss", "Rock", "Hero");  // empty namespace
    EXPECT_EQ(lua_gettop(L), iTop);
    // No space removal: " OnDead" is another key.
    EXPECT_FALSE(pBat->CallNamespaceFunctionUnchecked(" OnDead", nullptr, ""));
    EXPECT_FALSE(pBat->CallNamespaceFunctionUnchecked("Missing", nullptr, ""));
    EXPECT_FALSE(pBat->CallNamespaceFunctionUnchecked(nullptr, nullptr, ""));
    // A joined name over 255 characters calls nothing, one of 255 is looked up.
    ASSERT_EQ(Run("Bat['" + std::string(251, 'x') + "'] = function() table.insert(Calls, 'long') end"), "");
    // "Bat", the dot and 251 characters make 3 + 1 + 251 = 255, the longest joined name still
    // looked up.
    EXPECT_TRUE(pBat->CallNamespaceFunctionUnchecked(std::string(251, 'x').c_str(), nullptr, ""));
    // One character more gives 256. The function is really there, so the false below comes from
    // the length and not from a missing key.
    ASSERT_EQ(Run("Bat['" + std::string(252, 'x') + "'] = function() table.insert(Calls, 'too long') end"), "");
    EXPECT_FALSE(pBat->CallNamespaceFunctionUnchecked(std::string(252, 'x').c_str(), nullptr, ""));
    // A script error: false, the stack as it was, and the next call works.
    EXPECT_FALSE(pBat->CallNamespaceFunctionUnchecked("Fails", nullptr, ""));
    EXPECT_EQ(lua_gettop(L), iTop);
    pBat->CallNamespaceFunction("OnEvent", "sib", "Bat01", 7, 1);
    EXPECT_EQ(lua_gettop(L), iTop);
    EXPECT_EQ(Eval("table.concat(Calls, ',')"), "OnDead:Bat01|Hero,long,OnEvent:Bat01|7|true");
}

TEST_F(ScriptComponentTest, ResultVariantReadsTheTableIntoTheProps) {
    PutScript("scripts/bat.lc", kBat);
    CScriptComponent* pBat = MakeScripted("Bat01", "scripts/Bat.lua", "Bat");
    CProps props;
    const int iTop = lua_gettop(L);
    // The returned table becomes one property per key: fSpeed, Count, Ratio and Name. fSpeed and
    // Count both hold 3, yet one is read back as a float and the other as an int.
    pBat->CallNamespaceFunctionWithResults("Result", &props, "s", "Bat01");
    EXPECT_EQ(lua_gettop(L), iTop);
    float fSpeed = 0.0f;
    int32_t iCount = 0;
    float fRatio = 0.0f;
    CRntString sName;
    EXPECT_TRUE(props.GetFloat("fSpeed", fSpeed, false));
    EXPECT_EQ(fSpeed, 3.0f);
    EXPECT_TRUE(props.GetInt("Count", iCount, false));
    EXPECT_EQ(iCount, 3);
    EXPECT_TRUE(props.GetFloat("Ratio", fRatio, false));
    EXPECT_EQ(fRatio, 0.5f);
    EXPECT_TRUE(props.GetString("Name", sName, false));
    EXPECT_STREQ(sName.CStr(), "Hero");
    // A function returning nothing leaves the props as they were.
    pBat->CallNamespaceFunctionWithResults("OnEvent", &props, "s", "Bat01");
    // Still the four keys of the Result call; a call without a returned table neither clears nor
    // adds.
    EXPECT_EQ(props.GetCount(), 4);
}

TEST_F(ScriptComponentTest, CallbacksPassTheEntityAndTextParameters) {
    PutScript("scripts/bat.lc", kBat);
    CScriptComponent* pBat = MakeScripted("Bat01", "scripts/Bat.lua", "Bat");
    struct SCase {
        int32_t iId;
        const char* pCallback;  // null: no "CallbackName"
        const char* pParam1;    // null: no "Param1"
        const char* pParam2;
        bool bNumberParam1;  // "Param1" as a number, not a text
    };
    // Ids 1, 12 and 13 pass the entity name alone, with Param1, or with Param1 and Param2; id 5
    // calls nothing. A parameter that is missing or no text arrives as an empty one, so the number
    // with "B" gives "Bat01||B". Spaces in the callback name are dropped, and an empty or absent
    // name calls nothing. Eight cases thus leave five records.
    const SCase cases[] = {
        {1, "Cb.Fire", "ignored", nullptr, false}, {12, "Cb.Fire", nullptr, nullptr, false},
        {12, " Cb . Fire ", "A", nullptr, false},  {13, "Cb.Fire", "A", nullptr, false},
        {13, "Cb.Fire", nullptr, "B", true},       {12, "", "A", nullptr, false},
        {12, nullptr, "A", nullptr, false},        {5, "Cb.Fire", "A", nullptr, false},
    };
    for (const SCase& c : cases) {
        CProps params;
        if (c.pCallback != nullptr) params.AddString("CallbackName", c.pCallback);
        if (c.bNumberParam1) params.AddFloat("Param1", 2.0f);
        if (c.pParam1 != nullptr) params.AddString("Param1", c.pParam1);
        if (c.pParam2 != nullptr) params.AddString("Param2", c.pParam2);
        pBat->OnCallback(c.iId, params);
    }
    EXPECT_EQ(Eval("table.concat(Calls, ',')"), "Fire:Bat01,Fire:Bat01|,Fire:Bat01|A,Fire:Bat01|A|,Fire:Bat01||B");
}

TEST_F(ScriptComponentTest, MessagesQueryAndSetThePathWithoutLoading) {
    PutScript("scripts/bat.lc", kBat);
    PutScript("scripts/other.lc", kOther);
    CEntity* pEntity = nullptr;
    CScriptComponent* pBat = MakeScripted("Bat01", "scripts/Bat.lua", "Bat", &pEntity);

    SComponentMessage query("SCRIPT", "LuaFilePath", E_MESSAGE_QUERY);
    EXPECT_EQ(pBat->OnMessage(query), E_MESSAGE_HANDLED);
    // The "s" read gets no size for its target, so the buffer needs the full text field size.
    char acPath[base::file::CRntFile::kTextFieldSize] = {};
    query.m_Parameters.ReadFormatFromStart("s", acPath);
    EXPECT_STREQ(acPath, "scripts/Bat.lua");

    SComponentMessage set("SCRIPT", "LuaFilePath", E_MESSAGE_SET);
    set.m_Parameters.WriteFormat("s", "scripts/Other.lua");
    EXPECT_EQ(pBat->OnMessage(set), E_MESSAGE_HANDLED);
    EXPECT_STREQ(pBat->GetLuaFilePath().CStr(), "scripts/Other.lua");
    EXPECT_EQ(Eval("OtherLoaded"), "nil");
    // Still the one read from creating the component: setting the path changes the text and loads
    // nothing.
    EXPECT_EQ(m_files.reads.size(), 1u);

    SComponentMessage emptySet("SCRIPT", "LuaFilePath", E_MESSAGE_SET);
    EXPECT_EQ(pBat->OnMessage(emptySet), E_MESSAGE_FAILED);
    EXPECT_STREQ(pBat->GetLuaFilePath().CStr(), "scripts/Other.lua");

    // The message runs the same event as the entity's own PreBeginPlay, with the entity's name as
    // argument.
    SComponentMessage pre("SCRIPT", "PreBeginPlay", E_MESSAGE_SET);
    EXPECT_EQ(pBat->OnMessage(pre), E_MESSAGE_HANDLED);
    EXPECT_EQ(Eval("table.concat(Calls, ',')"), "PreBeginPlay:Bat01");

    // Other names go to the base handler.
    SComponentMessage enabled("SCRIPT", "Enabled", E_MESSAGE_SET);
    enabled.m_Parameters.WriteFormat("b", uint8_t(0));
    EXPECT_EQ(pBat->OnMessage(enabled), E_MESSAGE_HANDLED);
    EXPECT_FALSE(pBat->IsEnabled());
    // Neither the script component nor its base knows this name, which is reported apart from a
    // failure: not handled, rather than failed.
    SComponentMessage unknown("SCRIPT", "NoSuchMessage", E_MESSAGE_SET);
    EXPECT_EQ(pBat->OnMessage(unknown), E_MESSAGE_NOT_HANDLED);
}

TEST_F(ScriptComponentTest, TheNamespaceCallTakesTheTriggeredActionsLetters) {
    PutScript("scripts/bat.lc", kBat);
    CScriptComponent* pBat = MakeScripted("Bat01", "scripts/Bat.lua", "Bat");
    CScriptComponent* pNone = MakeScripted("Rock", nullptr, nullptr);
    EXPECT_FALSE(pBat->GetLuaNamespace().IsEmpty());
    EXPECT_TRUE(pNone->GetLuaNamespace().IsEmpty());
    // "b" is passed as an int, as the triggered action's script event does.
    pBat->CallNamespaceFunctionUnchecked("OnEvent", nullptr, "ssb", "Bat01", "Trigger01", 1);
    EXPECT_EQ(Eval("table.concat(Calls, ',')"), "OnEvent:Bat01|Trigger01|true");
}
