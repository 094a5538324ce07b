// SScriptApiSeams: what the "Game" script library asks of the debug manager,
// which is not built: its flag and its easing test text. An empty entry is
// skipped; a call then does what a game without it does (nothing). The code
// that builds it is called directly and the table goes.
#pragma once

struct SScriptApiSeams {
    // Debug manager: inverts its debug flag ("Debug" with arguments that do not read). Empty: nothing.
    void (*ToggleDebugFlag)() = nullptr;
    // Debug manager: keeps the codes as its easing test text ("FactorizerTest"). Empty: nothing.
    void (*SetEasingTestText)(const char* pszCodes) = nullptr;
};

// Every entry starts empty.
extern SScriptApiSeams g_ScriptApiSeams;
