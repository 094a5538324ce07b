// SSubtitleSeams: what the game asks of the subtitle manager, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

struct SSubtitleSeams {
    // Subtitle manager: its per-frame update. Empty: nothing.
    void (*UpdateSubtitles)(float fDt) = nullptr;
    // Subtitles: stops the caption and the voice. Empty: nothing.
    void (*StopSubtitles)() = nullptr;
    // Subtitles: stops the voice stream when it plays. Empty: nothing.
    void (*StopSubtitleVoice)() = nullptr;
    // Subtitle manager: disables its display object when it has one. Empty: nothing.
    void (*HideSubtitles)() = nullptr;
};

// Every entry starts empty.
extern SSubtitleSeams g_SubtitleSeams;
