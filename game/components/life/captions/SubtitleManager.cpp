// CSubtitleManager: the caption's voice, the music's ducking, the text in the
// subtitle screen and the check that ends a caption.
#include "game/components/life/captions/SubtitleManager.h"

#include <cstring>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/flow/literals/LiteralTable.h"
#include "game/flow/qte/QTEManager.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/widgets/Label.h"
#include "services/music/MusicManager.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"

using base::global::CRntString;

namespace {

// The voices' pitch, and their fade-in (none).
constexpr float kVoicePitch = 1.0f;
constexpr float kNoFade = 0.0f;

// Null without a sound manager as well as without a system, so callers have one pointer to test.
sound::ISoundSystem* SoundSystem() {
    const sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    return pSound != nullptr ? pSound->GetSoundSystem() : nullptr;
}

// Acts only on a change, so Update can call it each frame. Null is accepted, which lets the
// callers work without a subtitle screen.
void SetEnabled(GUI::CDisplayObject* pObject, bool bEnabled) {
    if (pObject != nullptr && pObject->GetLocal().m_bEnabled != bEnabled) pObject->SetEnabled(bEnabled);
}

}  // namespace

// A given sound is returned as it is, with neither folder nor lower case. Otherwise a caption
// "Intro_01" becomes the folder plus "intro_01.wav", and the folder is put in lower case too.
CRntString CSubtitleManager::BuildVoicePath(const CRntString& sCaption, const CRntString& sSound, bool bStreamed) {
    if (!sSound.IsEmpty()) return sSound;
    CRntString sPath(bStreamed ? kStreamFolder : kSoundFolder);
    sPath += sCaption;
    sPath += ".wav";
    return CRntString::ToLower(sPath.CStr());
}

void CSubtitleManager::Init() {
    GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr();
    // The GUI must be initialised before this runs, as the screen is created in it and hung under
    // its root.
    PROJECT_ASSERT(pGui != nullptr && pGui->IsInitialised());
    m_screen = pGui->CreateScriptComponent(kScreenScript, kScreenName);
    GUI::CDisplayObject* pScreen = m_screen.Get();
    // The data may lack the screen's script: captions then play without text.
    if (pScreen == nullptr) {
        LOG_DEBUG("subtitles", "no subtitle screen from '%s'; captions play without text", kScreenScript);
        return;
    }
    // A screen the root does not take has no parent to destroy it, so it is destroyed here and the
    // reference cleared.
    if (!pGui->GetRoot()->AddChild(pScreen)) {
        GUI::CGUIManager::DestroyDisplayObject(pScreen);
        m_screen = GUI::CDisplayObjectRef();
        PROJECT_GUARD(false, "subtitles");
    }
    GUI::CDisplayObject* pMessage = nullptr;
    // FindChild belongs to containers, so the type is checked before the cast.
    if (CTypedObject::IsA(pScreen, GUI::CDisplayObjectContainer::GetStaticType()))
        pMessage = static_cast<GUI::CDisplayObjectContainer*>(pScreen)->FindChild(CRntString(kMessageName));
    PROJECT_GUARD(pMessage != nullptr, "subtitles");
    m_message = GUI::CDisplayObjectRef(pMessage);
}

void CSubtitleManager::Shutdown() {
    // The GUI's own shut-down may have destroyed the screen with the root already.
    if (GUI::CDisplayObject* pScreen = m_screen.Get()) GUI::CGUIManager::DestroyDisplayObject(pScreen);
    m_screen = GUI::CDisplayObjectRef();
    m_message = GUI::CDisplayObjectRef();
    m_voice.Reset();
    m_speaker.Reset();
    m_sStreamName = "";
}

void CSubtitleManager::InterruptVoice(bool bInterrupt, bool bStreamed) {
    // A streamed caption leaves an earlier unstreamed voice alone, whatever bInterrupt says.
    if (bStreamed || !bInterrupt || m_voice.Get() == nullptr) return;  // nothing to interrupt
    // Stopping comes before the reset, because the actor to stop is reached through m_voice.
    if (sound::ISoundSystem* pSystem = SoundSystem()) pSystem->StopActor(m_voice.Get());
    m_voice.Reset();
}

bool CSubtitleManager::PlayCaption(const CRntString& sCaption, const CRntString& sSound, bool bInterrupt,
                                   bool bStreamed, float fVolume, CEntity* pSpeaker, bool bDuck) {
    // Tested before the interruption, so an empty caption does not cut off the voice that is
    // playing.
    if (sCaption.IsEmpty()) return false;
    InterruptVoice(bInterrupt, bStreamed);
    const CRntString sPath = BuildVoicePath(sCaption, sSound, bStreamed);
    bool bStarted = false;
    if (bStreamed) {
        // Streams are found by name: IsBusy and StopStream use this one later.
        m_sStreamName = sPath;
        if (sound::ISoundSystem* pSystem = SoundSystem()) {
            bStarted = pSystem->CreateStream(sPath.CStr(), false, true);
            pSystem->FadeStream(sPath.CStr(), 0.0f, 1.0f);
        }
    } else if (sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr()) {
        pSound->PlaySound(m_voice, sound::E_SOUND_CATEGORY_VOICE, sPath.CStr(), fVolume, kVoicePitch, false, kNoFade);
        bStarted = m_voice.Get() != nullptr;
    }
    // When no voice starts, no text is shown, the music keeps its volume and the speaker stays as
    // it was.
    if (!bStarted) return false;
    OnVoiceStarted(sCaption, pSpeaker, bDuck);
    return true;
}

bool CSubtitleManager::PlayCaptionPositional(const CRntString& sNode, const CRntString& sCaption,
                                             const CRntString& sSound, CEntity* pSpeaker, bool bInterrupt,
                                             float fVolume, float fMinDistance, float fMaxDistance, bool bDuck) {
    // The speaker is required here because the voice is placed at it; PlayCaption also accepts
    // null.
    PROJECT_ASSERT(pSpeaker != nullptr);
    if (sCaption.IsEmpty()) return false;
    InterruptVoice(bInterrupt, false);
    // The entity's position is the fallback, replaced by the node's when the animation can give
    // it. It is read once at the start, and nothing here moves the voice afterwards.
    base::math::CVector3D vPosition = pSpeaker->GetPosition();
    if (const CAnimationComponent* pAnimation = CAnimationComponent::Of(pSpeaker)) {
        base::math::CVector3D vNode;
        if (pAnimation->QueryCurrentNode(base::global::CStrId(sNode.CStr()), vNode)) vPosition = vNode;
    }
    sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    if (pSound == nullptr) return false;  // no sound system
    pSound->PlayPositionalSound(BuildVoicePath(sCaption, sSound, false).CStr(), m_voice, sound::E_SOUND_CATEGORY_VOICE,
                                vPosition, fVolume, fMinDistance, fMaxDistance, kVoicePitch, kNoFade);
    if (m_voice.Get() == nullptr) return false;  // no voice playing
    OnVoiceStarted(sCaption, pSpeaker, bDuck);
    return true;
}

void CSubtitleManager::OnVoiceStarted(const CRntString& sCaption, CEntity* pSpeaker, bool bDuck) {
    if (CMusicManager* pMusic = CMusicManager::GetInstancePtr()) {
        if (bDuck) {
            // A negative value means that nothing is saved. With music at 0.8, a first ducked
            // caption saves 0.8, and a second one during it keeps that 0.8 instead of saving the
            // lowered volume.
            if (m_fSavedMusicVolume < 0.0f) m_fSavedMusicVolume = pMusic->GetMusicVolume();
            // Music already at or below the duck volume is left alone, as ducking would make it
            // louder.
            if (m_fSavedMusicVolume > kDuckVolume) pMusic->DuckMusic(kDuckVolume);
        } else if (m_fSavedMusicVolume > 0.0f) {
            // A caption without ducking brings the music back at once. The saved value is kept,
            // and StopCaption clears it.
            pMusic->DuckMusic(m_fSavedMusicVolume);
        }
    }
    ShowText(sCaption);
    // The speaker is replaced at each start, so a caption without one does not inherit the speaker
    // before it.
    if (pSpeaker != nullptr) {
        m_speaker.Assign(pSpeaker->GetWeakRefTarget());
    } else {
        m_speaker.Reset();
    }
}

void CSubtitleManager::ShowText(const CRntString& sCaption) {
    // Subtitles count as shown unless the profile says otherwise, for instance when it has no
    // SETTINGS section.
    int32_t iSubtitles = kSubtitlesShown;
    CBlackboard::CSection* pSettings = CGameManager::Get().GetProfileBlackboard().GetSection(CRntString("SETTINGS"));
    if (pSettings != nullptr) pSettings->GetInt(CRntString("Subtitles"), iSubtitles);
    GUI::CDisplayObject* pMessage = m_message.Get();
    if (pMessage == nullptr) return;  // no message made (no GUI)
    // The message is hidden in case an earlier caption left it up. The voice goes on, but the
    // script call below is not made.
    if (iSubtitles != kSubtitlesShown) {
        SetEnabled(pMessage, false);
        return;
    }
    SetEnabled(pMessage, true);
    GUI::CLabel* pLabel = GUI::CLabel::Find(pMessage, kLabelName);
    if (pLabel != nullptr) {
        CRntString sKey;
        // Literal keys carry a '#': "intro" is looked up as "#intro", while a caption that already
        // has one anywhere is used unchanged. Without a literal table the key itself is the text.
        if (std::strchr(sCaption.CStr(), '#') == nullptr) sKey = "#";
        sKey += sCaption;
        const CLiteralTable* pLiterals = CLiteralTable::GetInstancePtr();
        const CRntString sText = pLiterals != nullptr ? pLiterals->GetLiteral(sKey) : sKey;
        pLabel->SetText(sText);
        // Labels are display objects: one update lays the new text out.
        pLabel->Update(0.0f);
    }
    // Reached even when the label is not found, but not when subtitles are off.
    CallLuaFunction("subtitle.OnShown", "");
}

void CSubtitleManager::Update(float fDt) {
    const CQTEManager* pQTEs = CQTEManager::GetInstancePtr();
    // This hides the whole screen, while captions switch the message inside it. A caption still
    // running when the quick-time event ends therefore shows its text again.
    SetEnabled(m_screen.Get(), pQTEs == nullptr || !pQTEs->IsQTERunning());
    m_fCheckTimer += fDt;
    // The check runs once per period, so text and ducking can outlast the voice by about that
    // long.
    if (m_fCheckTimer < m_fCheckPeriod) return;
    m_fCheckTimer = 0.0f;
    // This also runs when no caption is up. Repeating it does no harm, since StopCaption restores
    // the music only from a saved volume and SetEnabled skips what is already hidden.
    if (!IsBusy()) StopCaption();
}

bool CSubtitleManager::IsBusy() const {
    if (m_voice.Get() != nullptr) return true;
    const sound::ISoundSystem* pSystem = SoundSystem();
    // The name stays set after a stream ends, so it proves nothing by itself and the sound system
    // is asked whether the stream is still there.
    return pSystem != nullptr && !m_sStreamName.IsEmpty() && pSystem->IsStreamPresent(m_sStreamName.CStr());
}

void CSubtitleManager::StopCaption() {
    if (m_fSavedMusicVolume >= 0.0f) {
        if (CMusicManager* pMusic = CMusicManager::GetInstancePtr()) pMusic->DuckMusic(m_fSavedMusicVolume);
        // Back to "nothing saved", so the next ducked caption reads the music volume afresh.
        m_fSavedMusicVolume = -1.0f;
    }
    SetEnabled(m_message.Get(), false);
    m_speaker.Reset();
}

// Ends the sound alone. The text and the music follow at the next check in Update that finds
// nothing playing.
void CSubtitleManager::StopStream() {
    sound::ISoundSystem* pSystem = SoundSystem();
    if (pSystem != nullptr && !m_sStreamName.IsEmpty() && pSystem->IsStreamPresent(m_sStreamName.CStr()))
        pSystem->StopStream(m_sStreamName.CStr());
}

// Hides the current text only: voice, ducking and speaker stay, and the next ShowText with
// subtitles on brings the message back.
void CSubtitleManager::HideSubtitles() { SetEnabled(m_message.Get(), false); }
