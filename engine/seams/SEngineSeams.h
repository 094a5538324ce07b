// SEngineSeams: how the shell's services and the frame loop reach the engine
// before it exists. The engine fills the entries when it starts; an empty
// entry is skipped and a query then answers false, the answer of a game
// without an engine.
#pragma once

struct SEngineSeams
{
    // Sets a scene option of a scene slot (four floats).
    void (*SetSceneSlotOption)(int iSlot, const char* szKey, const float aValue[4]) = nullptr;
    bool (*IsLoadingScreenActive)() = nullptr;             // empty: false
    bool (*IsCinematicMode)() = nullptr;                   // empty: false
    void (*EngineUpdate)(float fStep) = nullptr;
    void (*EngineRender)() = nullptr;
    void (*EngineEndFrame)() = nullptr;
};

// The engine's seams; every entry starts empty.
extern SEngineSeams g_EngineSeams;
