// The file access of the script files: the file manager unless set otherwise.
#include "game/core/script/IScriptFileAccess.h"

#include "game/core/script/ScriptFileManagerAccess.h"

namespace {
CScriptFileManagerAccess g_fileManagerAccess;
IScriptFileAccess* g_pScriptFileAccess = nullptr;
}  // namespace

void SetScriptFileAccess(IScriptFileAccess* pAccess) { g_pScriptFileAccess = pAccess; }

IScriptFileAccess* GetScriptFileAccess() {
    return g_pScriptFileAccess != nullptr ? g_pScriptFileAccess : &g_fileManagerAccess;
}
