// The program's one script state: its creation with the program's memory and
// text output, the standard and socket libraries and the program's own
// libraries, its panic handler and its shut-down.
#pragma once

#include <cstddef>

#include <lua.hpp>

#include "base/global/RntString.h"

class CLuaLibraryManager;

// The one script state; null before CreateScriptState and after DestroyScriptState.
extern lua_State* g_pScriptState;

typedef void (*TLuaFreeFn)(void* pBlock);
typedef void* (*TLuaReallocFn)(void* pBlock, size_t newSize);
typedef int (*TLuaPrintFn)(const char* pszFormat, ...);

// Allocation hooks of the state; the C run time's until the state is created.
extern TLuaFreeFn g_pfnLuaFree;
extern TLuaReallocFn g_pfnLuaRealloc;
// Output hooks: print output and error output; stdout and stderr until the state is created.
extern TLuaPrintFn g_pfnLuaPrint;
extern TLuaPrintFn g_pfnLuaErrorPrint;

// Default print hook: formats to the standard output.
int LuaStdoutPrint(const char* pszFormat, ...);
// Default error hook: formats to the standard error stream.
int LuaStderrPrint(const char* pszFormat, ...);

// The state's allocation function: size 0 frees, anything else reallocates
// through the hooks. A growth that would take the state past its memory limit
// is refused (Lua raises "not enough memory"), so the engine keeps its reserve.
void* LuaAlloc(void* pUser, void* pBlock, size_t oldSize, size_t newSize);

// Most bytes the script state may hold: the rest of the arena, and of the
// 50 MiB its small-object pools may take, stays the engine's.
constexpr size_t kScriptMemoryLimitBytes = size_t{24} << 20;
// Bytes the state may hold beyond the limit once it was refused a block, for
// the program's own calls into it until the game has ended.
constexpr size_t kScriptMemoryReserveBytes = size_t{2} << 20;
// Bytes the script state holds now, by its own count.
size_t GetScriptMemoryBytes();
// Test control: the state's memory limit (kScriptMemoryLimitBytes until set).
void SetScriptMemoryLimit(size_t uBytes);
// True once the state was refused a block since it was created: its scripts
// ran out of memory, and script code stops at its next interrupt check.
bool IsScriptMemoryExhausted();

// Creates the state, opens every library and answers the library manager
// (null when the state cannot be made). With bPrecompile the scripts of the
// blank-separated folder list are rebuilt first.
CLuaLibraryManager* CreateScriptState(bool bPrecompile, const base::global::CRntString& sFolderList);
// Shut-down: releases every library, destroys the manager, closes the state.
void DestroyScriptState();
// One incremental step of the script collector; nothing without a script state.
void StepScriptCollector();

// Target of the print hook: formats at most 511 characters and hands them
// to the message sink; a format that starts with a newline gives nothing.
int ScriptOutput(const char* pszFormat, ...);
// Target of the error hook: as ScriptOutput, but to the error sink when one is set.
int ScriptErrorOutput(const char* pszFormat, ...);
// Panic handler: hands the error text to the error sink (or the message sink); the script library then exits.
int ScriptPanic(lua_State* pState);

typedef void (*TScriptMessageSink)(const char* pszLine);
// The script message sink: each text is one line (the sink supplies the line end);
// shown nowhere unless a sink is set.
void ScriptMessageLine(const char* pszText);
// Points the message sink at a function of the caller (null shows nothing); answers the previous one.
TScriptMessageSink SetScriptMessageSink(TScriptMessageSink pfnSink);
// Points the error lines (script errors, the panic, the debug prompt) at a sink
// of their own; null sends them to the message sink. Answers the previous one.
TScriptMessageSink SetScriptErrorSink(TScriptMessageSink pfnSink);

// Answers true when running scripts must stop (the program is being ended).
typedef bool (*TScriptInterruptCheck)();
// Instructions a script runs between two interrupt checks.
constexpr int kScriptInterruptCheckInstructions = 10000;
// Sets the interrupt check (null: none). While it answers true, running script
// code fails with the error "interrupted" at its next check, so a script that
// never returns cannot hold the program.
void SetScriptInterruptCheck(TScriptInterruptCheck pfnCheck);

// Reports the error value on top of the stack through the error hook ("%s\n")
// and removes it; a nil error value reports nothing (and is removed as well).
void ReportScriptError(lua_State* pState);
