/*
 * Drives the V3D vector type from Lua snippets and compares the text, numbers and error messages
 * that come back. The case tables go through Eval and Run of the shared fixture, which has a
 * script state for each test. Two tests use that state directly: one reads raw numbers off the Lua
 * stack, the other makes a vector from C++ and hands it to scripts. Components are
 * single-precision floats while Lua numbers here are doubles, which decides several expected
 * results.
 */
#include <cmath>
#include <string>

#include "ScriptTestSupport.h"
#include "base/math/Vector3D.h"
#include "game/core/script/ScriptVector.h"

namespace {

using VectorTest = ScriptStateFixture;

struct SEvalCase {
    const char* expression;
    const char* expected;
};

TEST_F(VectorTest, ConstructorOperatorsAndMethods) {
    // A missing or nil component takes the value of the one before it: V3D(1, 2) ends in z = 2 and
    // V3D(1, nil, 3) gets y = 1. A fractional index goes to the nearest whole one, so [0.6] reads
    // element 1.
    const SEvalCase cases[] = {
        {"V3D(1, 2, 3)", "(1.00, 2.00, 3.00)"},
        {"V3D()", "(0.00, 0.00, 0.00)"},
        {"V3D(4)", "(4.00, 4.00, 4.00)"},
        {"V3D(1, 2)", "(1.00, 2.00, 2.00)"},
        {"V3D(1, nil, 3)", "(1.00, 1.00, 3.00)"},
        {"V3D('2', '3.5')", "(2.00, 3.50, 3.50)"},
        {"V3D(1, 2) * 2", "(2.00, 4.00, 4.00)"},
        {"V3D(1, 2, 3) * V3D(2, 3, 4)", "(2.00, 6.00, 12.00)"},
        {"V3D(1, 2, 4) / 2", "(0.50, 1.00, 2.00)"},
        {"V3D(1, 2, 4) / V3D(2, 4, 8)", "(0.50, 0.50, 0.50)"},
        {"V3D(1, 2, 3) + V3D(1)", "(2.00, 3.00, 4.00)"},
        {"V3D(1, 2, 3) - V3D(1)", "(0.00, 1.00, 2.00)"},
        {"-V3D(1, -2, 3)", "(-1.00, 2.00, -3.00)"},
        {"V3D(1, 2, 3) == V3D(1, 2, 3)", "true"},
        {"V3D(1, 2, 3) == V3D(1, 2, 4)", "false"},
        {"V3D(1, 2, 3) == 1", "false"},
        {"V3D(1, 2, 3) ~= V3D(1, 2, 3)", "false"},
        {"V3D(1, 0, 0):cross(V3D(0, 1, 0))", "(0.00, 0.00, 1.00)"},
        {"V3D(1, 2, 3):dot(V3D(4, 5, 6))", "32"},
        {"V3D(3, 4, 0):mod()", "5"},
        {"V3D(1, 2, 3):modSqr()", "14"},
        {"V3D(0, 3, 4):norm()", "(0.00, 0.60, 0.80)"},
        {"V3D(0, 0, 0):norm()", "(0.00, 0.00, 0.00)"},
        {"V3D(1, 2, 3)[0]", "1"},
        {"V3D(1, 2, 3)[1]", "2"},
        {"V3D(1, 2, 3)[2]", "3"},
        {"V3D(1, 2, 3)[3]", "nil"},
        {"V3D(1, 2, 3)[0.6]", "2"},
        {"V3D(1, 2, 3).z", "3"},
        {"V3D(1, 2, 3).w", "nil"},
        {"V3D(1, 2, 3).width", "nil"},
        {"V3D(1, 2, 3).norma", "nil"},
        {"V3D(1, 2, 3)[true]", "nil"},
        // Results are single precision: 0.1 in a vector is the float nearest to it.
        {"V3D(0.1).x == 0.1", "false"},
        {"V3D(0.1):modSqr() == V3D(0.1).x * V3D(0.1).x * 3", "false"},
    };
    // The expression is added to the failure text because all cases share this one line.
    for (const SEvalCase& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(VectorTest, FloatResultsMatchSinglePrecision) {
    lua_State* pState = L;
    // On success both results stay on the stack: the dot product at -2, the length at -1.
    ASSERT_EQ(luaL_dostring(pState, "return V3D(0.1, 0.2, 0.3):dot(V3D(0.7, 0.11, 0.13)), V3D(1, 1, 1):mod()"), 0);
    // Computed in float and widened only for the comparison; a sum in doubles would differ in its
    // low bits and the exact EXPECT_EQ would fail.
    const float fDot = 0.1f * 0.7f + 0.2f * 0.11f + 0.3f * 0.13f;
    EXPECT_EQ(lua_tonumber(pState, -2), static_cast<double>(fDot));
    EXPECT_EQ(lua_tonumber(pState, -1), static_cast<double>(std::sqrt(3.0f)));
    lua_settop(pState, 0);
}

TEST_F(VectorTest, Assignment) {
    // Writes to width, to '' and to true are ignored without an error, whereas the single letter w
    // raises one in the Errors test. Index 2.4 rounds to 2 and sets z.
    EXPECT_EQ(Run("v = V3D(1, 2, 3) v.x = 5 v[1] = 6 v[2.4] = 7 v.width = 9 v[''] = 1 v[true] = 1"), "");
    EXPECT_EQ(Eval("v"), "(5.00, 6.00, 7.00)");
    // The ignored write must not land in the metatable either; rawget looks there without running
    // metamethods.
    EXPECT_EQ(Eval("rawget(getmetatable(v), 'width')"), "nil");
    EXPECT_EQ(Run("v.x = '2'"), "");
    EXPECT_EQ(Eval("v.x"), "2");
}

TEST_F(VectorTest, Errors) {
    struct SErrorCase {
        const char* code;
        const char* message;
    };
    // Lua passes operands in written order, so 2 * V3D(1) has a number where the vector is
    // required. The value is checked even for an ignored name, hence the error for width = {}.
    // Calling dot with a point instead of a colon leaves the second vector missing.
    const SErrorCase cases[] = {
        {"local v = V3D(1) v.w = 1", "Invalid access to base::math::CVector3D element"},
        {"local v = V3D(1) v[3] = 1", "Invalid access to base::math::CVector3D element"},
        {"local v = V3D(1) v[-1] = 1", "Invalid access to base::math::CVector3D element"},
        {"local v = V3D(1) v.x = 'two'", "number expected, got string"},
        {"local v = V3D(1) v.width = {}", "number expected, got table"},
        {"local x = 2 * V3D(1)", "userdata expected, got number"},
        {"local x = 2 / V3D(1)", "userdata expected, got number"},
        {"local x = V3D(1) * 'abc'", "number expected, got string"},
        {"local x = V3D(1) + 1", "userdata expected, got number"},
        {"local x = V3D(1) + io.stdout", "base::math::CVector3D expected, got userdata"},
        {"local x = V3D('a')", "number expected, got string"},
        {"local x = V3D(1).dot(V3D(1))", "userdata expected, got no value"},
    };
    for (const SErrorCase& c : cases) {
        // Only a part is searched for, since the full text also carries the position in the
        // snippet.
        std::string error = Run(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " gave: " << error;
    }
}

TEST_F(VectorTest, ProgramSideChecksAndTests) {
    lua_State* pState = L;
    int iTop = lua_gettop(pState);
    base::math::CVector3D* pV = LuaNewVector(pState);
    pV->Set(1.0f, 2.0f, 3.0f);
    lua_pushnumber(pState, 5);
    lua_newuserdata(pState, 12);
    // From the bottom the stack holds the vector (-3), a number (-2) and a userdata of no type
    // (-1). Only the vector under its own type name passes; the others answer null without raising
    // an error.
    EXPECT_EQ(LuaTestUserdata(pState, -3, kVectorTypeName), pV);
    EXPECT_EQ(LuaTestUserdata(pState, iTop + 1, kVectorTypeName), pV);
    EXPECT_EQ(LuaTestUserdata(pState, -2, kVectorTypeName), nullptr);
    EXPECT_EQ(LuaTestUserdata(pState, -1, kVectorTypeName), nullptr);
    EXPECT_EQ(LuaTestUserdata(pState, -3, "__DisplayObjectType"), nullptr);
    EXPECT_EQ(lua_gettop(pState), iTop + 3);
    EXPECT_EQ(LuaCheckVector(pState, iTop + 1), pV);
    // lua_setglobal pops its value, so this takes the plain userdata, the pop removes the number,
    // and the vector is left for "made".
    lua_setglobal(pState, "plain");
    lua_pop(pState, 1);
    lua_setglobal(pState, "made");
    EXPECT_EQ(Eval("made"), "(1.00, 2.00, 3.00)");
}

}  // namespace
