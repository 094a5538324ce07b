// Shared pieces of the script method tests: argument records built from
// letters and values, a reflected stand-in component that records the
// messages it receives and answers queries, and reading the pushed results.
#pragma once

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include <lua.hpp>

#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/TypeRegistry.h"
#include "tests/game/components/script/ScriptComponentTestSupport.h"

// A stand-in component: reflected variables of every letter, a record of the
// messages it received (name, direction, raw stream) and an answer written
// into every query.
class CTestStats : public CComponent {
    DECLARE_TYPE(CTestStats, CComponent)
public:
    struct SReceived {
        std::string m_sName;
        uint8_t m_uDirection;
        std::vector<uint8_t> m_bytes;
    };

    int32_t OnMessage(SComponentMessage& message) override {
        SReceived received{message.m_sName.CStr(), message.m_uDirection, {}};
        base::file::CRntFile& params = message.m_Parameters;
        if (params.GetData() != nullptr) received.m_bytes.assign(params.GetData(), params.GetData() + params.GetSize());
        m_received.push_back(received);
        if (message.m_uDirection != E_MESSAGE_QUERY || m_answer.empty()) return E_MESSAGE_NOT_HANDLED;
        params.WriteBytes(m_answer.data(), static_cast<uint32_t>(m_answer.size()));
        return E_MESSAGE_HANDLED;
    }
    // The next queries are answered with the bytes of the value.
    template <class T>
    void AnswerWith(const T& value) {
        m_answer.resize(sizeof(T));
        std::memcpy(m_answer.data(), &value, sizeof(T));
    }

    float m_fSpeed = 1.5f;
    int32_t m_iCount = 4;
    bool m_bArmed = true;
    base::global::CRntString m_sTag;
    base::math::CVector3D m_vOffset;
    std::vector<SReceived> m_received;
    std::vector<uint8_t> m_answer;
};

// An AI component (it fills the entity's cached AI reference) that records the
// messages it receives.
class CTestAI : public CAIComponent {
    DECLARE_TYPE(CTestAI, CAIComponent)
public:
    int32_t OnMessage(SComponentMessage& message) override {
        CTestStats::SReceived received{message.m_sName.CStr(), message.m_uDirection, {}};
        base::file::CRntFile& params = message.m_Parameters;
        if (params.GetData() != nullptr) received.m_bytes.assign(params.GetData(), params.GetData() + params.GetSize());
        m_received.push_back(received);
        return E_MESSAGE_NOT_HANDLED;
    }
    std::vector<CTestStats::SReceived> m_received;
};

// A record with the letters and the values written by them (f as double, b as int,
// s as const char*, o as a pointer).
inline SScriptCallArgs* MakeArgs(const char* pLetters, ...) {
    auto* pArgs = base::mem::New<SScriptCallArgs>(base::mem::E_ALLOC_LUA);
    std::strncpy(pArgs->m_szLetters, pLetters, SScriptCallArgs::kMaxLetters);
    va_list args;
    va_start(args, pLetters);
    for (const char* p = pLetters; *p != '\0'; ++p) {
        const char acOne[2] = {*p, '\0'};
        switch (*p) {
            case 'f': pArgs->m_values.WriteFormatUnchecked(acOne, va_arg(args, double)); break;
            case 'b': pArgs->m_values.WriteFormatUnchecked(acOne, va_arg(args, int)); break;
            case 's': pArgs->m_values.WriteFormatUnchecked(acOne, va_arg(args, const char*)); break;
            case 'o': pArgs->m_values.WriteFormatUnchecked(acOne, va_arg(args, void*)); break;
            default: break;
        }
    }
    va_end(args);
    pArgs->m_values.Seek(0, 0);
    return pArgs;
}

class ScriptMethodTest : public ScriptComponentTest {
protected:
    void SetUp() override {
        RegisterAllTypes();
        ScriptComponentTest::SetUp();
    }
    void TearDown() override {
        for (SScriptCallArgs* pArgs : m_args) base::mem::Delete(pArgs);
        m_args.clear();
        ScriptComponentTest::TearDown();
        ShutdownTypeRegistry();
    }

    // A component of class T under the key on the entity, the cache refreshed.
    template <class T>
    T* Add(CEntity* pEntity, const char* pKey) {
        T* p = base::mem::New<T>(base::mem::E_ALLOC_LOGIC);
        p->Setup(base::global::CRntString(pKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }

    // Calls the method with a record made by MakeArgs (null: no record; no
    // values: the letters over an empty stream); the
    // answer, and the values pushed (as "<type>:<value>") in m_results. The
    // stack is left as found.
    template <class... Values>
    int Call(CEntity* pEntity, const char* pName, const char* pLetters, Values... values) {
        SScriptCallArgs* pArgs = nullptr;
        if (pLetters != nullptr) {
            if constexpr (sizeof...(Values) == 0) {
                // Letters alone, an empty stream.
                pArgs = base::mem::New<SScriptCallArgs>(base::mem::E_ALLOC_LUA);
                std::strncpy(pArgs->m_szLetters, pLetters, SScriptCallArgs::kMaxLetters);
            } else {
                pArgs = MakeArgs(pLetters, values...);
            }
            m_args.push_back(pArgs);
        }
        const int iTop = lua_gettop(L);
        const int iAnswer = pEntity->CallMethod(pName, pArgs, L);
        m_results.clear();
        for (int i = iTop + 1; i <= lua_gettop(L); ++i) m_results.push_back(Describe(i));
        lua_settop(L, iTop);
        return iAnswer;
    }

    std::string Describe(int iIndex) {
        switch (lua_type(L, iIndex)) {
            case LUA_TBOOLEAN: return lua_toboolean(L, iIndex) ? "b:true" : "b:false";
            case LUA_TNUMBER: {
                char acNumber[64];
                std::snprintf(acNumber, sizeof(acNumber), "n:%.9g", lua_tonumber(L, iIndex));
                return acNumber;
            }
            case LUA_TSTRING: return std::string("s:") + lua_tostring(L, iIndex);
            case LUA_TTABLE: {
                std::string sTable = "t:";
                for (const char* pKey : {"STATS", "SCRIPT", "OTHER", "AI"}) {
                    lua_getfield(L, iIndex, pKey);
                    if (!lua_isnil(L, -1)) sTable += std::string(pKey) + (lua_toboolean(L, -1) ? "=1," : "=0,");
                    lua_pop(L, 1);
                }
                return sTable;
            }
            default: return lua_typename(L, lua_type(L, iIndex));
        }
    }

    std::vector<SScriptCallArgs*> m_args;
    std::vector<std::string> m_results;
};
