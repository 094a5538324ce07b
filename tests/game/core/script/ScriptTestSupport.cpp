/*
 * Gives each test a fresh script state, collects its output lines, runs Lua snippets in it and
 * serves script files from memory. Run does the work for Eval and answers an empty text on
 * success. TearDown destroys the state before restoring the old sink, so anything written while
 * closing still lands in s_lines.
 */
#include "ScriptTestSupport.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "base/mem/Memory.h"

std::vector<std::string> ScriptStateFixture::s_lines;

bool CMemoryScriptFiles::Reachable(const std::string& path) const {
    return path.rfind("sources:", 0) != 0 || bSourcesDevice;
}

bool CMemoryScriptFiles::ReadWhole(const char* pszPath, uint8_t** ppData, size_t* pSize) {
    // Failed attempts are recorded too, unlike in WriteWhole, which notes only writes that
    // succeed.
    reads.push_back(pszPath);
    auto it = files.find(pszPath);
    if (it == files.end() || !Reachable(pszPath)) return false;
    size_t size = it->second.data.size();
    // The extra byte keeps the request above zero for an empty file; the reported size leaves it
    // out.
    uint8_t* pData = static_cast<uint8_t*>(base::mem::MemAlloc(size + 1, 4, base::mem::E_ALLOC_FILE));
    std::memcpy(pData, it->second.data.data(), size);
    *ppData = pData;
    *pSize = size;
    return true;
}

void CMemoryScriptFiles::FreeData(uint8_t* pData) { base::mem::MemFree(pData); }

int32_t CMemoryScriptFiles::CompareFileTimes(const char* pszPathA, const char* pszPathB) {
    auto a = files.find(pszPathA);
    // A missing first file gives -1 even when the second is missing too. Otherwise the sign tells
    // which is newer: times 5 and 3 give 2.
    if (a == files.end() || !Reachable(pszPathA)) return -1;
    auto b = files.find(pszPathB);
    if (b == files.end() || !Reachable(pszPathB)) return 1;
    return static_cast<int32_t>(a->second.time - b->second.time);
}

bool CMemoryScriptFiles::WriteWhole(const char* pszPath, const void* pData, size_t size) {
    if (!Reachable(pszPath)) return false;
    writes.push_back(pszPath);
    files[pszPath] = SFile{std::string(static_cast<const char*>(pData), size), writeTime};
    return true;
}

void ScriptStateFixture::SetUp() {
    s_lines.clear();
    m_pfnOldSink = SetScriptMessageSink(Sink);
    m_pManager = CreateScriptState(false, "");
    ASSERT_NE(m_pManager, nullptr);
    L = g_pScriptState;
    ASSERT_NE(L, nullptr);
}

void ScriptStateFixture::TearDown() {
    DestroyScriptState();
    SetScriptMessageSink(m_pfnOldSink);
    SetScriptFileAccess(nullptr);
}

void ScriptStateFixture::Sink(const char* pszLine) { s_lines.push_back(pszLine); }

std::string ScriptStateFixture::Run(const std::string& code) {
    int iTop = lua_gettop(L);
    std::string error;
    if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* pszError = lua_tostring(L, -1);
        error = pszError != nullptr ? pszError : "(non-string error)";
        // An empty message would look like success to the caller, so it is replaced.
        if (error.empty()) error = "(empty error)";
    }
    lua_settop(L, iTop);
    return error;
}

std::string ScriptStateFixture::Eval(const std::string& expression) {
    // Run drops all results from the stack, so the value travels through a global.
    std::string code = "__result = tostring(" + expression + ")";
    std::string error = Run(code);
    if (!error.empty()) return "error: " + error;
    lua_getglobal(L, "__result");
    std::string value = lua_tostring(L, -1);
    lua_pop(L, 1);
    return value;
}

std::string ReadFixture(const std::string& relativePath) {
    std::ifstream in(std::string(SCRIPT_FIXTURE_DIR) + "/" + relativePath, std::ios::binary);
    EXPECT_TRUE(static_cast<bool>(in)) << relativePath;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
