// SSubtitleSeams: what the game asks of the subtitle manager, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CEntity;

struct SSubtitleSeams {
    // Subtitle manager: its per-frame update. Empty: nothing.
    void (*UpdateSubtitles)(float fDt) = nullptr;
    // Subtitles: stops the caption and the voice. Empty: nothing.
    void (*StopSubtitles)() = nullptr;
    // Subtitles: stops the voice stream when it plays. Empty: nothing.
    void (*StopSubtitleVoice)() = nullptr;
    // Subtitle manager: disables its display object when it has one. Empty: nothing.
    void (*HideSubtitles)() = nullptr;
    // Subtitle manager: shows the caption and plays its voice (the file given, else the
    // caption's name; the voice before it stopped first with bInterrupt); whether the voice
    // started. Empty: false.
    bool (*PlayCaption)(const base::global::CRntString& sCaption, const base::global::CRntString& sVoice,
                        bool bInterrupt, bool bAsStream, float fVolume) = nullptr;
    // The same at an entity, with a further text and three values handed on. Empty: false.
    bool (*PlayCaptionPositional)(const base::global::CRntString& sCaption, const base::global::CRntString& sVoice,
                                  CEntity* pEntity, const base::global::CRntString& sText, bool bAsStream, float fFirst,
                                  float fSecond, float fThird) = nullptr;
};

// Every entry starts empty.
extern SSubtitleSeams g_SubtitleSeams;
