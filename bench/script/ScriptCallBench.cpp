// A call of a global script function with three arguments (integer, number,
// text) and one result through CallLuaFunction, against the same call made
// with the raw Lua C API on the same state.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <lua.hpp>

#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "bench/common/RatioReporter.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/script/ScriptState.h"

namespace {

// The chunk leaves one global, Bench. total is a local that Add captures, so it grows with each
// call and carries over between the benchmarks, which share one state. A call with 3, 0.5 and
// "door" adds 3 + 0.5 + 4 = 7.5.
constexpr const char* kScript =
    "Bench = {}\n"
    "local total = 0\n"
    "function Bench.Add(i, f, s) total = total + i + f + #s; return total end\n";

void BM_Call_Project(benchmark::State& state) {
    for (auto _ : state) {
        bool bRan = CallLuaFunction("Bench.Add", "ifs", 3, 0.5, "door");
        benchmark::DoNotOptimize(bRan);
    }
}

void BM_Call_Raw(benchmark::State& state) {
    lua_State* L = g_pScriptState;
    for (auto _ : state) {
        // The height is kept so that lua_settop can drop whatever lua_pcall leaves, the result or
        // an error message; otherwise the stack would grow by one slot per iteration.
        int iTop = lua_gettop(L);
        lua_getglobal(L, "Bench");
        lua_getfield(L, -1, "Add");
        lua_remove(L, -2);
        lua_pushinteger(L, 3);
        lua_pushnumber(L, 0.5);
        lua_pushstring(L, "door");
        bool bRan = lua_pcall(L, 3, 1, 0) == 0;
        lua_settop(L, iTop);
        benchmark::DoNotOptimize(bRan);
    }
}

BENCHMARK(BM_Call_Project);
BENCHMARK(BM_Call_Raw);

}  // namespace

int main(int argc, char** argv) {
    base::mem::GetGlobalAllocator();
    benchmark::Initialize(&argc, argv);
    // The order matters: the state must exist before the chunk runs in it, and the chunk must have
    // run before the trial call, which proves that the path "Bench.Add" resolves before anything
    // is timed.
    if (CreateScriptState(false, base::global::CRntString("")) == nullptr ||
        luaL_dostring(g_pScriptState, kScript) != 0 || !CallLuaFunction("Bench.Add", "ifs", 1, 0.0, "")) {
        std::fprintf(stderr, "script_bench: the script state could not be set up\n");
        return 1;
    }
    bench::CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("CallLuaFunction with three arguments vs raw Lua C API", "BM_Call_Project", "BM_Call_Raw", 1.5);
    DestroyScriptState();
    benchmark::Shutdown();
    return 0;
}
