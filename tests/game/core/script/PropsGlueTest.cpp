// Script tables to property blocks and back, and the packers of message
// streams and method-call records.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/core/script/LuaArgsPack.h"
#include "game/core/script/LuaProps.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"

using base::global::CRntString;

namespace {

// Holds one property block per test. Merge fills it from a Lua table, and the small readers check
// that a name is present before they return its value.
class PropsGlueTest : public ScriptStateFixture {
protected:
    // Runs "return <table>" and merges the table into the block.
    bool Merge(const std::string& table) {
        // The stack is cut back to this height at the end, which drops the table whatever the
        // conversion did.
        int iTop = lua_gettop(L);
        std::string code = "return " + table;
        EXPECT_EQ(luaL_loadstring(L, code.c_str()), 0);
        EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
        bool bResult = LuaTableToProps(L, &m_props, -1);
        lua_settop(L, iTop);
        return bResult;
    }
    // A name that is not in the block gives 'n'.
    char Letter(const char* pszName) { return static_cast<char>(m_props.GetType(CRntString(pszName))); }
    int32_t Int(const char* pszName) {
        // The start value of -1 makes a failed read show up in the caller's comparison as well.
        int32_t iValue = -1;
        EXPECT_TRUE(m_props.GetInt(CRntString(pszName), iValue)) << pszName;
        return iValue;
    }
    float Float(const char* pszName) {
        float fValue = -1.0f;
        EXPECT_TRUE(m_props.GetFloat(CRntString(pszName), fValue)) << pszName;
        return fValue;
    }
    std::string Text(const char* pszName) {
        CRntString sValue("");
        EXPECT_TRUE(m_props.GetString(CRntString(pszName), sValue)) << pszName;
        return sValue.CStr();
    }

    // Successive merges within a test add to the same block, so counts and letters carry over.
    CProps m_props;
};

}  // namespace

TEST_F(PropsGlueTest, TableValuesTakeTheirLetters) {
    EXPECT_TRUE(
        Merge("{fSpeed = 3, count = 3, ratio = 1.5, name = 'abc', on = true, fRatio = 3.0, "
              "whole = 3.0, numText = '2.0', intText = '7'}"));
    // The leading f of the name makes the whole number 3 a float. Under the name count the same 3
    // becomes an integer.
    EXPECT_EQ(Letter("fSpeed"), 'f');
    EXPECT_EQ(Float("fSpeed"), 3.0f);
    EXPECT_EQ(Letter("count"), 'i');
    EXPECT_EQ(Int("count"), 3);
    EXPECT_EQ(Letter("ratio"), 'f');
    EXPECT_EQ(Float("ratio"), 1.5f);
    EXPECT_EQ(Text("name"), "abc");
    EXPECT_EQ(Letter("on"), 'b');
    EXPECT_EQ(Letter("fRatio"), 'f');
    // Lua sees no difference between 3.0 and 3 here, so this value is stored as an integer.
    EXPECT_EQ(Letter("whole"), 'i');
    EXPECT_EQ(Int("whole"), 3);
    // Numeric text becomes a number, judged by how it is written: '2.0' is a float although the
    // number 3.0 above was an integer.
    EXPECT_EQ(Letter("numText"), 'f');
    EXPECT_EQ(Letter("intText"), 'i');
    EXPECT_EQ(Int("intText"), 7);
}

TEST_F(PropsGlueTest, UnstorableValuesFailWhileTheRestIsWritten) {
    // The table and the function cannot be stored and make the result false, but count is still
    // written. A false result therefore does not mean an unchanged block.
    EXPECT_FALSE(Merge("{sub = {}, count = 2, fn = print, 10, 20}"));
    EXPECT_EQ(Int("count"), 2);
    EXPECT_EQ(Letter("sub"), 'n');
    // Array entries have no name and are passed over.
    EXPECT_EQ(m_props.GetCount(), 1);
    // Entries without names are no failure by themselves: the result is true and the count stays
    // at 1.
    EXPECT_TRUE(Merge("{1, 2, 3}"));
    EXPECT_EQ(m_props.GetCount(), 1);
}

TEST_F(PropsGlueTest, ValuesNeverChangeTheLetterOfAPresentName) {
    m_props.SetBool(CRntString("flag"), true);
    m_props.SetString(CRntString("label"), "keep");
    m_props.SetInt(CRntString("after"), 77);
    m_props.SetInt(CRntString("level"), 1);
    m_props.SetFloat(CRntString("scale"), 1.0f);
    // Taken before the refused merges, to show that they neither grow nor shrink the stored data.
    uint32_t uSize = m_props.GetStreamSize();

    // A number over a b or s value is refused: nothing spills into "after".
    EXPECT_FALSE(Merge("{flag = 123456, label = 5}"));
    bool bFlag = false;
    EXPECT_TRUE(m_props.GetBool(CRntString("flag"), bFlag));
    EXPECT_TRUE(bFlag);
    EXPECT_EQ(Text("label"), "keep");
    EXPECT_EQ(Int("after"), 77);
    EXPECT_EQ(m_props.GetStreamSize(), uSize);

    // A number over an i or f value is written in that value's form.
    EXPECT_TRUE(Merge("{level = 2.5, scale = 4}"));
    // 2.5 is cut to 2 because level is already an integer; the letter of the stored value wins
    // over the form of the new one.
    EXPECT_EQ(Int("level"), 2);
    EXPECT_EQ(Float("scale"), 4.0f);

    // A text or a boolean over a value of another letter is refused too.
    EXPECT_FALSE(Merge("{level = 'x'}"));
    EXPECT_FALSE(Merge("{label = true}"));
    EXPECT_EQ(Int("level"), 2);
}

TEST_F(PropsGlueTest, NoTableLeavesTheBlock) {
    // A value that is not a table counts as nothing to merge: true, and no property is added.
    lua_pushnumber(L, 5);
    EXPECT_TRUE(LuaTableToProps(L, &m_props, -1));
    lua_pop(L, 1);
    EXPECT_EQ(m_props.GetCount(), 0);
}

TEST_F(PropsGlueTest, BlockToTable) {
    m_props.SetBool(CRntString("on"), true);
    m_props.SetInt(CRntString("count"), 4);
    m_props.SetFloat(CRntString("ratio"), 0.5f);
    m_props.AddString(CRntString("name"), "abc");
    m_props.SetVector(CRntString("pos"), base::math::CVector3D(1.0f, 2.0f, 3.0f));
    // Leaves the new table on top of the stack, where lua_setglobal takes it.
    LuaPushProps(L, &m_props);
    lua_setglobal(L, "t");
    EXPECT_EQ(Eval("t.on"), "true");
    EXPECT_EQ(Eval("t.count"), "4");
    EXPECT_EQ(Eval("t.ratio"), "0.5");
    EXPECT_EQ(Eval("t.name"), "abc");
    // The vector arrives as a value with x, y and z: 1 + 2 + 3 = 6.
    EXPECT_EQ(Eval("t.pos.x + t.pos.y + t.pos.z"), "6");

    // And back: the same block reads the table into the same values.
    CProps copy;
    lua_getglobal(L, "t");
    EXPECT_FALSE(LuaTableToProps(L, &copy, -1));  // the vector has no table form
    lua_pop(L, 1);
    int32_t iCount = 0;
    // The integer was copied although the call as a whole answered false.
    EXPECT_TRUE(copy.GetInt(CRntString("count"), iCount));
    EXPECT_EQ(iCount, 4);
}

namespace {

// A Lua C function receives just the state, so the target stream and the letters are handed over
// through these globals. g_pStream must point to a live stream before the script calls toStream.
base::file::CRntFile* g_pStream = nullptr;
bool g_bStreamResult = false;
const char* g_pszStreamLetters = "";

// The outcome goes to g_bStreamResult and not to the script, which gets no return value.
int ToStream(lua_State* L) {
    g_bStreamResult = LuaArgsToStream(L, g_pszStreamLetters, *g_pStream);
    return 0;
}

}  // namespace

TEST_F(PropsGlueTest, MessageParametersFromArgumentSix) {
    base::file::CRntFile stream;
    g_pStream = &stream;
    lua_register(L, "toStream", ToStream);

    // The first five arguments are not written. From the sixth on, 'hi' takes 3 bytes, 2.5 under i
    // takes 4, 0.5 takes 4, false takes 1 and the vector 12, in total 24. The letters d and _ add
    // no bytes, and the i after the bar is not served: there is no argument left for it.
    g_pszStreamLetters = "sidfbv_|i";
    ASSERT_EQ(Run("toStream(1, 2, 3, 4, 5, 'hi', 2.5, 9, 0.5, false, V3D(1, 2, 3), 'skipped')"), "");
    EXPECT_TRUE(g_bStreamResult);
    ASSERT_EQ(stream.GetSize(), 3u + 4u + 4u + 1u + 12u);
    const uint8_t* p = stream.GetData();
    EXPECT_STREQ(reinterpret_cast<const char*>(p), "hi");
    int32_t iValue = 0;
    // The text takes 3 bytes, so the numbers behind it are unaligned and have to be copied out.
    std::memcpy(&iValue, p + 3, 4);
    EXPECT_EQ(iValue, 2);
    float fValue = 0.0f;
    std::memcpy(&fValue, p + 7, 4);
    EXPECT_EQ(fValue, 0.5f);
    EXPECT_EQ(p[11], 0);
    float aVector[3];
    std::memcpy(aVector, p + 12, 12);
    EXPECT_EQ(aVector[2], 3.0f);

    // An unknown letter ends the writing with false; a type error is a script error.
    base::file::CRntFile other;
    g_pStream = &other;
    g_pszStreamLetters = "iq";
    // The 6 is written before q is met, so its 4 bytes remain in the stream although the result is
    // false.
    ASSERT_EQ(Run("toStream(1, 2, 3, 4, 5, 6, 7)"), "");
    EXPECT_FALSE(g_bStreamResult);
    EXPECT_EQ(other.GetSize(), 4u);
    g_pszStreamLetters = "i";
    EXPECT_NE(Run("toStream(1, 2, 3, 4, 5, {})").find("bad argument #6"), std::string::npos);
}

namespace {

SScriptCallArgs* g_pCallArgs = nullptr;

// The test owns the record. The previous one is deleted before the next is built, and the pointer
// may be null afterwards.
int ToCallArgs(lua_State* L) {
    base::mem::Delete(g_pCallArgs);
    g_pCallArgs = LuaArgsToCallArgs(L);
    return 0;
}

}  // namespace

TEST_F(PropsGlueTest, MethodCallRecords) {
    lua_register(L, "toCallArgs", ToCallArgs);
    // The metatable must be registered under this name before a userdata can be given it further
    // down. luaL_newmetatable also leaves it on the stack, hence the pop.
    luaL_newmetatable(L, "__DisplayObjectType");
    lua_pop(L, 1);

    // The first argument is not recorded. A vector becomes three f letters, so the values take 1 +
    // 4 + 5 + 12 = 22 bytes, with the text at offset 5 and the vector at 10.
    ASSERT_EQ(Run("toCallArgs({}, true, 2, 'text', V3D(1, 2, 3))"), "");
    ASSERT_NE(g_pCallArgs, nullptr);
    EXPECT_STREQ(g_pCallArgs->m_szLetters, "bfsfff");
    ASSERT_EQ(g_pCallArgs->m_values.GetSize(), 1u + 4u + 5u + 12u);
    const uint8_t* p = g_pCallArgs->m_values.GetData();
    EXPECT_EQ(p[0], 1);
    float fValue = 0.0f;
    std::memcpy(&fValue, p + 1, 4);
    EXPECT_EQ(fValue, 2.0f);
    EXPECT_STREQ(reinterpret_cast<const char*>(p + 5), "text");
    std::memcpy(&fValue, p + 10 + 8, 4);
    EXPECT_EQ(fValue, 3.0f);

    // Nil, tables, functions and foreign userdata give nothing.
    ASSERT_EQ(Run("toCallArgs({}, nil, {}, print, io.stdout, false)"), "");
    EXPECT_STREQ(g_pCallArgs->m_szLetters, "b");

    // A display object is stored by the address of its block.
    lua_newuserdata(L, 16);
    luaL_getmetatable(L, "__DisplayObjectType");
    lua_setmetatable(L, -2);
    // The address is taken while the userdata is on the stack. The global then keeps it from being
    // collected.
    void* pBlock = lua_touserdata(L, -1);
    lua_setglobal(L, "displayObject");
    ASSERT_EQ(Run("toCallArgs({}, displayObject)"), "");
    EXPECT_STREQ(g_pCallArgs->m_szLetters, "o");
    void* pStored = nullptr;
    g_pCallArgs->m_values.ReadFormatFromStart("o", &pStored);
    EXPECT_EQ(pStored, pBlock);

    // Fifteen recorded arguments are the limit; with a sixteenth there is no record at all.
    ASSERT_EQ(Run("toCallArgs({}, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)"), "");
    ASSERT_NE(g_pCallArgs, nullptr);
    EXPECT_STREQ(g_pCallArgs->m_szLetters, "fffffffffffffff");
    ASSERT_EQ(Run("toCallArgs({}, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)"), "");
    EXPECT_EQ(g_pCallArgs, nullptr);

    // Six vectors need 18 letters: the record keeps the five that fit, and the
    // values match the letters.
    ASSERT_EQ(Run("local v = V3D(1); toCallArgs({}, v, v, v, v, v, v, true)"), "");
    ASSERT_NE(g_pCallArgs, nullptr);
    // Five vectors give 15 letters and 5 * 12 = 60 bytes. The sixth does not fit, and the boolean
    // after it is left out too.
    EXPECT_EQ(std::strlen(g_pCallArgs->m_szLetters), 15u);
    EXPECT_EQ(g_pCallArgs->m_values.GetSize(), 60u);
    // Four vectors and three numbers fill 12 + 3 = 15 letters, so the last vector is dropped
    // whole.
    ASSERT_EQ(Run("toCallArgs({}, V3D(1), V3D(1), V3D(1), V3D(1), 2, 3, 4, V3D(1))"), "");
    EXPECT_STREQ(g_pCallArgs->m_szLetters,
                 "ffffffffffffff"
                 "f");
    EXPECT_EQ(g_pCallArgs->m_values.GetSize(), 60u);

    // Frees the last record, which no further call would replace.
    base::mem::Delete(g_pCallArgs);
    g_pCallArgs = nullptr;
}
