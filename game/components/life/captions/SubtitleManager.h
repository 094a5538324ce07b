// CSubtitleManager: plays captions, one voiced line at a time: the voice (a
// short sound or a stream) and, when the player wants subtitles, its localised
// text in the subtitle screen. It remembers who speaks (the sound manager keeps
// that speaker's other voice sounds back), lowers the music while a caption
// speaks and restores it afterwards. A singleton made on first use; the game's
// start-up runs Init and its shut-down Shutdown. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "gui/core/GUIManager.h"

class CEntity;

namespace sound {
class ISoundActor;
class ISoundSystem;
}  // namespace sound

class CSubtitleManager : public base::global::ISingleton<CSubtitleManager> {
public:
    // The screen's script and instance name, and its child that shows the text.
    static constexpr const char* kScreenScript = "gui/scripts/subtitle.lua";
    static constexpr const char* kScreenName = "subtitle";
    static constexpr const char* kMessageName = "Message";
    static constexpr const char* kLabelName = "SubtitleArea";
    // Folders of the caption voices: short sounds and streams.
    static constexpr const char* kSoundFolder = "taunts/";
    static constexpr const char* kStreamFolder = "streams/taunts/";
    // Seconds between two checks whether the voice still plays.
    static constexpr float kCheckPeriod = 0.1f;
    // The music's volume while a caption speaks.
    static constexpr float kDuckVolume = 0.4f;
    // The profile's "SETTINGS"."Subtitles" value that shows the text (also the value when missing).
    static constexpr int32_t kSubtitlesShown = 2;

    // The voice's path: the sound name when given, else the folder, the caption id and
    // ".wav" in lower case ("streams/taunts/" when streamed, "taunts/" otherwise).
    static base::global::CRntString BuildVoicePath(const base::global::CRntString& sCaption,
                                                   const base::global::CRntString& sSound, bool bStreamed);

    // Creates the screen from its script, puts it under the GUI root and holds its "Message".
    void Init();
    // Destroys the screen and drops every reference and the stream name.
    void Shutdown();

    // Plays the caption's voice and shows its text; false for an empty id or a voice that did
    // not start. A short voice with bInterrupt stops the one still playing first.
    bool PlayCaption(const base::global::CRntString& sCaption, const base::global::CRntString& sSound, bool bInterrupt,
                     bool bStreamed, float fVolume, CEntity* pSpeaker, bool bDuck);
    // The same as a short positional sound at the speaker (at the named node of its current
    // action when it has an animation component).
    bool PlayCaptionPositional(const base::global::CRntString& sNode, const base::global::CRntString& sCaption,
                               const base::global::CRntString& sSound, CEntity* pSpeaker, bool bInterrupt,
                               float fVolume, float fMinDistance, float fMaxDistance, bool bDuck);
    // Per frame: the screen hidden during a quick-time event; every check period, the
    // caption stops once neither its voice nor its stream plays.
    void Update(float fDt);
    // The caption's voice or stream still plays.
    bool IsBusy() const;
    // The music back to its saved volume, the text hidden, no speaker.
    void StopCaption();
    // Stops the caption's stream when it plays.
    void StopStream();
    // Disables the message object.
    void HideSubtitles();

    // The entity speaking the current caption; null when none (or it died).
    CEntity* GetSpeaker() const { return m_speaker.Get(); }
    const base::global::CRntString& GetStreamName() const { return m_sStreamName; }
    // The music volume saved before ducking; -1 when none.
    float GetSavedMusicVolume() const { return m_fSavedMusicVolume; }
    float GetCheckTimer() const { return m_fCheckTimer; }
    GUI::CDisplayObject* GetScreen() const { return m_screen.Get(); }
    GUI::CDisplayObject* GetMessage() const { return m_message.Get(); }
    // The playing short voice, or null.
    sound::ISoundActor* GetVoice() const { return m_voice.Get(); }

    CSubtitleManager(const CSubtitleManager&) = delete;
    CSubtitleManager& operator=(const CSubtitleManager&) = delete;

private:
    friend class base::global::ISingleton<CSubtitleManager>;
    CSubtitleManager() = default;
    ~CSubtitleManager() = default;

    // Step 2 of both plays: a short voice still playing stops when asked.
    void InterruptVoice(bool bInterrupt, bool bStreamed);
    // After a started voice: the music, the text and the speaker.
    void OnVoiceStarted(const base::global::CRntString& sCaption, CEntity* pSpeaker, bool bDuck);
    // The text of the caption in the message object, when the player wants subtitles.
    void ShowText(const base::global::CRntString& sCaption);

    base::global::CWeakPtr<sound::ISoundActor> m_voice;
    GUI::CDisplayObjectRef m_screen;
    GUI::CDisplayObjectRef m_message;
    float m_fCheckTimer = 0.0f;
    float m_fCheckPeriod = kCheckPeriod;
    // Held weakly: a speaker may die while its caption runs.
    base::global::CWeakPtr<CEntity> m_speaker;
    float m_fSavedMusicVolume = -1.0f;
    base::global::CRntString m_sStreamName;
};
