// SScriptApiSeams: what the "Game" script library asks of parts not built yet:
// the debug manager (its flag and its easing test text) and the movement's
// under-water mark. An empty entry is skipped; a call then does what a game
// without the part does (nothing). The code that builds a part is called
// directly and its entries go.
#pragma once

class CComponent;

struct SScriptApiSeams {
    // Debug manager: inverts its debug flag ("Debug" with arguments that do not read). Empty: nothing.
    void (*ToggleDebugFlag)() = nullptr;
    // Debug manager: keeps the codes as its easing test text ("FactorizerTest"). Empty: nothing.
    void (*SetEasingTestText)(const char* pszCodes) = nullptr;
    // Movement component: SetUnderwater (marks the movement under water when the flag changes,
    // the entity's smart object off meanwhile). Empty: nothing.
    void (*SetUnderwater)(CComponent* pMovement, bool bUnderwater) = nullptr;
};

// Every entry starts empty.
extern SScriptApiSeams g_ScriptApiSeams;
