// Shared pieces of the script tests: a state per test with its output
// captured, running snippets, and an in-memory file store for the library
// manager (names alone for the default device, "sources:" names for sources).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/script/IScriptFileAccess.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScriptState.h"

// In-memory files with modification times; a device "sources" only when enabled.
class CMemoryScriptFiles : public IScriptFileAccess {
public:
    struct SFile {
        std::string data;
        int64_t time = 0;
    };
    bool ReadWhole(const char* pszPath, uint8_t** ppData, size_t* pSize) override;
    void FreeData(uint8_t* pData) override;
    int32_t CompareFileTimes(const char* pszPathA, const char* pszPathB) override;
    bool WriteWhole(const char* pszPath, const void* pData, size_t size) override;

    std::map<std::string, SFile> files;
    std::vector<std::string> reads;
    std::vector<std::string> writes;
    bool bSourcesDevice = false;
    int64_t writeTime = 100;

private:
    bool Reachable(const std::string& path) const;
};

// A script state for each test; the message sink's lines are kept.
class ScriptStateFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a snippet; "" when it ran, else its error text.
    std::string Run(const std::string& code);
    // Runs an expression and answers tostring of its value (or "error: " and the text).
    std::string Eval(const std::string& expression);

    lua_State* L = nullptr;
    CLuaLibraryManager* m_pManager = nullptr;
    static std::vector<std::string> s_lines;

private:
    static void Sink(const char* pszLine);
    TScriptMessageSink m_pfnOldSink = nullptr;
};

// Reads a file of the build's fixture folder whole.
std::string ReadFixture(const std::string& relativePath);
