// CCutscenePlayer: playing, chaining, skipping and the hand-over of control.
#include "game/flow/cutscene/CutscenePlayer.h"

#include <cstring>

#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/IlvaroAttackComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/flow/filecacher/FileCacher.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/fader/ScreenFader.h"
#include "gui/core/GUIManager.h"
#include "gui/core/MessageManager.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"
#include "services/music/MusicManager.h"
#include "services/scoreboards/BossRush.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"

using base::global::CRntString;

namespace {

const base::math::CVector3D kBlack(0.0f, 0.0f, 0.0f);

// Class names of the entities DeleteUndesiredEntities destroys (letter case ignored).
constexpr const char* kUndesiredClasses[] = {
    "boomerang",    "electricbomb",     "bats",          "clock", "bottle",       "axe",
    "throwing_axe", "throwing_axe_red", "zombie_head_a", "slime", "morvaneblood", "ofensiveproyectile",
    "aiaxe",        "darkvarenbottle"};

constexpr const char* kSkipMessageShow = "start_to_skip_message.Show";
constexpr const char* kSkipMessageHide = "start_to_skip_message.Hide";
// OnStartPressed uses this name twice: to delete the scheduled call and then to make the call
// itself at once. Both uses need the same text, or the scheduled call would still come later.
constexpr const char* kRollingTextFinished = "Cutscenes.OnIntroRollingTestFinished";

// Cutscenes also play without a game (the cutscene tests, before the game
// starts): the game's parts are then left out.
CGameManager* Game() { return CGameManager::GetInstancePtr(); }

// Null stands both for no game and for a game that returns no player, so callers need a single
// test.
CEntity* Player() {
    CGameManager* pGame = Game();
    return pGame != nullptr ? pGame->GetPlayer() : nullptr;
}

CScreenFader* Fader() {
    CGameManager* pGame = Game();
    return pGame != nullptr ? pGame->GetScreenFader() : nullptr;
}

sound::ISoundSystem* SoundSystem() {
    const sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    return pSound != nullptr ? pSound->GetSoundSystem() : nullptr;
}

void ReleaseSoundBanks() {
    if (sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr()) pSound->ReleaseBanks(true);
}

void SetCinematicMode(bool bOn) { CEngine::GetInstance()->SetCinematicMode(bOn); }

// The lengths must match too, so "axe" (3 characters) never equals "axe_red" (7), whatever the
// comparison of the texts reports.
bool SameTextIgnoringCase(const char* a, const char* b) {
    return std::strlen(a) == std::strlen(b) && CRntString::Compare(a, b) == 0;
}

bool IsUndesiredClass(const CRntString& sName) {
    for (const char* szClass : kUndesiredClasses) {
        if (SameTextIgnoringCase(sName.CStr(), szClass)) return true;
    }
    return false;
}

template <class T>
bool ListHolds(const base::global::CRntList<T>& list, const T& value) {
    for (const T& item : list) {
        if (item == value) return true;
    }
    return false;
}

// Removes the first match and returns at once, because the node's link must not be read after the
// removal. One match is enough for the entity lists, whose insertions refuse duplicates.
template <class T>
void RemoveFromList(base::global::CRntList<T>& list, const T& value) {
    for (auto* pNode = list.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value != value) continue;
        list.RemoveNode(pNode);
        return;
    }
}

}  // namespace

CCutscenePlayer::CCutscenePlayer() { CCutscene::SetPlayerLink(this); }

// The order matters: ReleaseCurrent searches the class manager's preloaded list to tell who owns
// the current cutscene, so StopCurrent must run before that list is deleted. StopCurrent can also
// add to the finished list, which is therefore emptied after it.
CCutscenePlayer::~CCutscenePlayer() {
    StopCurrent();
    DeleteFinishedCutscenes();
    if (CCharClassManager* pClasses = CCharClassManager::GetInstancePtr()) pClasses->DeleteCutsceneList();
    // Another player may have taken the link since, and its link must stay.
    if (CCutscene::GetPlayerLink() == this) CCutscene::SetPlayerLink(nullptr);
}

// An empty name leaves a name that is already queued untouched.
void CCutscenePlayer::OnNextCutscene(const CRntString& sNext) {
    if (!sNext.IsEmpty()) PreparePacks(sNext);
}

void CCutscenePlayer::StoreCameraView(const base::math::CVector3D& vPosition, const base::math::CVector3D& vDirection,
                                      float fFov) {
    m_vLastCameraPosition = vPosition;
    m_vLastCameraDirection = vDirection;
    m_fLastCameraFov = fFov;
}

// Compares pointers, not names: the answer tells whether this very object belongs to the preloaded
// list, and so whether the player may delete it.
bool CCutscenePlayer::IsPreloaded(const CCutscene* pCutscene) {
    // Without the class manager nothing is preloaded.
    const CCharClassManager* pClasses = CCharClassManager::GetInstancePtr();
    if (pCutscene == nullptr || pClasses == nullptr) return false;  // see above
    for (const CCutscene* pPreloaded : pClasses->GetPreloadedCutscenes()) {
        if (pPreloaded == pCutscene) return true;
    }
    return false;
}

// A requested end makes this false at once, although the cutscene itself may still report that it
// plays until the next update ends it.
bool CCutscenePlayer::CurrentIsPlaying() const {
    return m_pCurrent != nullptr && m_pCurrent->IsPlaying() && !m_bTakeEndRequested;
}

bool CCutscenePlayer::CurrentTakeEnded() const {
    return m_pCurrent != nullptr && (m_pCurrent->IsEnded() || m_bTakeEndRequested);
}

bool CCutscenePlayer::CurrentIsSkippable() const { return m_pCurrent != nullptr && m_pCurrent->IsSkippable(); }

// A queued name counts as playing, so the gap between two takes of a chain does not look like the
// end of the chain.
bool CCutscenePlayer::IsPlaying() const { return CurrentIsPlaying() || !m_sQueuedName.IsEmpty(); }

// Replaces the current cutscene and either starts the new one here or leaves it pending for
// Update. A replaced cutscene is released without a call to End, and control stays taken, so Start
// does not take it again. The flag is kept for the whole chain: later takes get it too, and the
// finish callback reports it.
bool CCutscenePlayer::Play(const CRntString& sName, int32_t iStartFrame, bool bFlag, int32_t iCacherMode) {
    const bool bWasCurrent = m_pCurrent != nullptr;
    // Must be read before ReleaseCurrent clears the pointer. Replacing a current cutscene forces
    // the synchronous mode, so the new one starts within this call, whatever mode the caller gave.
    const int32_t iMode = bWasCurrent ? kCacherSync : iCacherMode;
    SetCinematicMode(true);
    ReleaseCurrent();

    CGameManager* pGame = Game();
    CEntity* pPlayer = Player();
    // A changed time scale is put back to 1 before the cutscene starts, and a freeze held by the
    // player's attack component is ended first.
    if (CGameManager::GetWorldTimeScale() != 1.0f) {
        if (CIlvaroAttackComponent* pIlvaro = CIlvaroAttackComponent::Of(pPlayer)) pIlvaro->EndFreezeClock(false);
    }
    if (pGame != nullptr) pGame->SetSlomo(1.0f, 0.0f);

    m_bChainFlag = bFlag;
    // The prompt's countdown carries over only when a current cutscene is replaced directly. In a
    // chain UpdatePlaying has released the old take before this call, so the countdown begins
    // again at zero.
    if (!bWasCurrent) m_fSkipPromptTimer = 0.0f;

    const CCharClassManager* pClasses = CCharClassManager::GetInstancePtr();
    // A preloaded cutscene is reused and remains in the class manager's list. One created here
    // belongs to the player, which deletes it through the finished list.
    CCutscene* pCutscene = pClasses != nullptr ? pClasses->FindPreloadedCutscene(sName) : nullptr;
    if (pCutscene == nullptr) pCutscene = base::mem::New<CCutscene>(base::mem::E_ALLOC_LOGIC, sName);
    m_pCurrent = pCutscene;
    m_bTakeEndRequested = false;

    m_sName = sName;
    m_bPendingStart = true;
    m_iStartFrame = iStartFrame;
    m_bStartFlag = bFlag;

    if (CFileCacher* pCacher = CFileCacher::GetInstancePtr()) {
        pCacher->Prepare(sName);
        pCacher->Commit(iMode);
    }
    // In the other modes m_bPendingStart stays set, and Update calls Start once the file batches
    // are done.
    if (iMode == kCacherSync) Start();
    return true;
}

// Clears the pending flag first, so that Update does not try again even when there is nothing to
// start. Control is taken only for the first take of a chain, since m_bControlTaken holds until
// Finish.
bool CCutscenePlayer::Start() {
    m_bPendingStart = false;
    const CRntString sPrevious = m_sPreviousName;
    // The calls below have nothing to do while no cutscene is current.
    if (m_pCurrent == nullptr) return false;
    m_pCurrent->Start();
    if (!m_bControlTaken) TakeControl();
    // The jump comes before the first step, and that step is zero, so no time of the take passes
    // before the first regular update.
    m_pCurrent->JumpToFrame(m_iStartFrame);
    m_pCurrent->Advance(0.0f);
    // The previous name is empty only for the first take of a chain, so a later take does not stop
    // the music, even if it asks for it. Finish empties the name again.
    if (sPrevious.IsEmpty() && m_pCurrent->GetMusicStop()) {
        if (CMusicManager* pMusic = CMusicManager::GetInstancePtr()) pMusic->StopMusic(kMusicFadeTime);
    }
    CallLuaFunction("guicallbacks.OnCutsceneStarted", "sb", m_sName.CStr(), m_bStartFlag);
    return true;
}

// Gives up the current cutscene without ending it; callers that want End call it first. A cutscene
// owned by the player is not deleted here but kept in the finished list until Finish. In a chain
// of A, B and C, none of them preloaded, all three objects live until C has ended.
void CCutscenePlayer::ReleaseCurrent() {
    if (m_pCurrent == nullptr) return;  // no cutscene current
    // A preloaded cutscene stays loaded for its next play, but it is current no more:
    // left current after its take ended, every update would finish the chain again.
    if (IsPreloaded(m_pCurrent)) {
        m_pCurrent = nullptr;
        m_bTakeEndRequested = false;
        return;
    }
    if (ListHolds(m_FinishedList, m_pCurrent)) return;
    if (m_FinishedList.PushBack(m_pCurrent) == nullptr) {
        // No room in the list: the cutscene goes at once.
        base::mem::Delete(m_pCurrent);
        m_pCurrent = nullptr;
        m_bTakeEndRequested = false;
        return;
    }
    // Its data goes with it when the finished cutscenes are deleted.
    m_pCurrent = nullptr;
    m_bTakeEndRequested = false;
}

void CCutscenePlayer::Update(float fStep) {
    if (m_fSkipPromptTimer > 0.0f) m_fSkipPromptTimer -= fStep;
    if (m_bPendingStart) {
        // Unequal counts mean that file batches are still under way. Nothing advances until they
        // match, but the prompt's countdown above keeps running.
        if (CFileCacher::GetStartedBatches() != CFileCacher::GetFinishedBatches()) return;
        Start();
    }
    if (m_pCurrent == nullptr) return;  // no cutscene current
    // While a skip is under way UpdateSkip takes the place of the normal update, so the take and
    // the listed entities stand still during the fade-out.
    if (m_bSkipping) {
        UpdateSkip(fStep);
    } else {
        UpdatePlaying(fStep);
    }
}

// Advances the take and, when it has ended, either chains to the queued name or finishes. After a
// finish it returns early, so the listed entities get no update in that step. UpdateSkip calls
// this as well, to run the same hand-over for skipped takes.
void CCutscenePlayer::UpdatePlaying(float fStep) {
    // A take ended by QueueCutscene no longer advances.
    if (!m_bTakeEndRequested) m_pCurrent->Advance(fStep);
    if (CurrentTakeEnded()) {
        m_pCurrent->End();
        // The path must be read before ReleaseCurrent, which clears the pointer and may delete the
        // object. A name that is not empty tells Start that the next take continues a chain.
        m_sPreviousName = m_pCurrent->GetPath();
        ReleaseCurrent();
        if (m_sQueuedName.IsEmpty()) {
            ReleaseSoundBanks();
            Finish();
            return;
        }
        // Play gets a copy, so its argument stays valid if the queued name changes during the
        // call. The member is cleared only afterwards, so IsPlaying stays true throughout the
        // change of takes.
        const CRntString sNext = m_sQueuedName;
        Play(sNext, 0, m_bChainFlag, kCacherAsync);
        m_sQueuedName = "";
    }
    MergePendingEntities();
    // Entities listed while the list is updated wait for the next update.
    int32_t iLeft = m_UpdateList.GetCount();
    for (auto* pNode = m_UpdateList.GetHead(); pNode != nullptr && iLeft > 0; pNode = pNode->m_pNext, --iLeft) {
        CEntity* pEntity = pNode->m_value;
        pEntity->Update(fStep, false);
        pEntity->UpdatePositionalSounds(true, fStep);
    }
}

// An entity may stand in both lists, because AddEntityToUpdate checks only the one it adds to. The
// test here keeps the update list free of duplicates.
void CCutscenePlayer::MergePendingEntities() {
    for (CEntity* pEntity : m_PendingList) {
        if (!ListHolds(m_UpdateList, pEntity)) m_UpdateList.PushBack(pEntity);
    }
    m_PendingList.Clear();
}

// Closes a whole chain, not a single take: control goes back, the kept cutscenes are deleted and
// the previous name is emptied, so the next play counts as a first take.
void CCutscenePlayer::Finish() {
    ReturnControl();
    DeleteFinishedCutscenes();
    m_sPreviousName = "";
    if (CSubtitleManager* pSubtitles = CSubtitleManager::GetInstancePtr()) pSubtitles->StopCaption();
    // A name queued by this point keeps cinematic mode on for the cutscene that follows.
    if (m_sQueuedName.IsEmpty()) SetCinematicMode(false);
    if (m_fSkipPromptTimer > 0.0f) {
        m_fSkipPromptTimer = 0.0f;
        const CScreenFader* pFader = Fader();
        // On a screen already faded out the message is hidden with a time of zero; otherwise the
        // script gets no time.
        HideSkipMessage(pFader != nullptr && pFader->IsFadedOut());
    }
}

void CCutscenePlayer::HideSkipMessage(bool bWithTime) {
    if (bWithTime) {
        CallLuaFunction(kSkipMessageHide, "f", 0.0f);
    } else {
        CallLuaFunction(kSkipMessageHide, "");
    }
}

// Ends the whole chain at once, with music, sound banks and the hand-back of control. It does
// nothing when the current take neither plays nor has a successor queued.
void CCutscenePlayer::Stop() {
    if (m_pCurrent == nullptr) return;  // no cutscene current
    if (!CurrentIsPlaying() && m_sQueuedName.IsEmpty()) return;
    m_pCurrent->End();
    ReleaseCurrent();
    m_pCurrent = nullptr;
    if (CMusicManager* pMusic = CMusicManager::GetInstancePtr()) pMusic->StopMusic(0.0f);
    ReleaseSoundBanks();
    Finish();
}

// Drops the current cutscene without Finish: no control is returned and no finish callback is
// made. The destructor uses it for that reason-free teardown, then deletes the kept objects
// itself.
void CCutscenePlayer::StopCurrent() {
    if (m_pCurrent == nullptr) return;  // no cutscene current
    if (m_pCurrent->IsPlaying()) m_pCurrent->End();
    ReleaseCurrent();
    m_pCurrent = nullptr;
}

void CCutscenePlayer::DeleteFinishedCutscenes() {
    for (CCutscene* pCutscene : m_FinishedList) base::mem::Delete(pCutscene);
    m_FinishedList.Clear();
}

// Skipping takes two presses: the first shows the prompt for kSkipPromptTime, and a second before
// that time runs out starts the skip. A later one only shows the prompt again. The result tells
// whether the press was used; it is false when there is neither a skippable cutscene playing nor
// rolling text.
bool CCutscenePlayer::OnStartPressed() {
    if (CurrentIsPlaying() && CurrentIsSkippable()) {
        // Presses during the fade-out are used up without effect, so they cannot bring the prompt
        // back.
        if (m_fSkipFadeTimer > 0.0f) return true;
        if (m_fSkipPromptTimer > 0.0f) {
            m_fSkipPromptTimer = 0.0f;
            m_bSkipping = true;
            HideSkipMessage(true);
            return true;
        }
    } else {
        const CGameManager* pGame = Game();
        if (pGame == nullptr || !pGame->IsShowingRollingText()) return false;
        if (m_fSkipFadeTimer > 0.0f) return true;
        if (m_fSkipPromptTimer > 0.0f) {
            m_fSkipPromptTimer = 0.0f;
            HideSkipMessage(true);
            // The scheduled call is removed before the function is called directly, so the end of
            // the rolling text is not handled twice.
            if (CScheduledFunctionManager* pScheduled = CScheduledFunctionManager::GetInstancePtr())
                pScheduled->DeleteByName(kRollingTextFinished);
            CallLuaFunction(kRollingTextFinished, "f", 0.0f);
            return true;
        }
    }
    m_fSkipPromptTimer = kSkipPromptTime;
    CallLuaFunction(kSkipMessageShow, "f", kSkipPromptTime);
    return true;
}

// Runs over several updates: the first starts the fade-out and its timer, the next ones count
// down, and the last skips the takes in one go behind the black screen.
void CCutscenePlayer::UpdateSkip(float fStep) {
    CScreenFader* pFader = Fader();
    if (m_fSkipFadeTimer <= 0.0f) {
        m_fSkipFadeTimer = kSkipFadeTime;
        if (pFader != nullptr) pFader->FadeOut(kBlack, kSkipFadeDuration);
        return;
    }
    m_fSkipFadeTimer -= fStep;
    if (m_fSkipFadeTimer > 0.0f) return;

    // Fades that the end callbacks ask for during the skip are dropped.
    m_bSkipFadeRunning = true;
    bool bFadeIn = true;
    if (CurrentIsSkippable()) {
        bool bCarry = true;
        for (;;) {
            const bool bBossRushCutscene =
                CBossRush::IsRunning() && (CBossRush::IsBossIntroCutscene(m_pCurrent->GetPath().CStr()) ||
                                           CBossRush::IsBossDeathCutscene(m_pCurrent->GetPath().CStr()));
            // One take without chain skip, or a boss rush intro or death cutscene, turns the
            // fade-in off for the rest of the loop. With chain skip set as yes, no, yes, the
            // values are true, false, false, and the screen is not faded in here.
            bFadeIn = bCarry && m_pCurrent->GetChainSkip() && !bBossRushCutscene;
            if (!m_bTakeEndRequested) m_pCurrent->SkipToEnd();
            // A take that has not ended after the jump stays current and goes on playing normally,
            // so the loop must stop here.
            if (!CurrentTakeEnded()) break;
            if (CSubtitleManager* pSubtitles = CSubtitleManager::GetInstancePtr()) pSubtitles->StopStream();
            sound::ISoundSystem* pSound = SoundSystem();
            if (pSound != nullptr && m_pCurrent->GetSkipSoundStop()) pSound->StopAllStreams();
            if (input::CInputManager* pInput = input::CInputManager::GetInstancePtr()) {
                if (pInput->GetPad() != nullptr) pInput->GetPad()->StopVibration();
            }
            if (pSound != nullptr && m_pCurrent->GetSkipSoundFade()) pSound->FadeAllStreams(kStreamFadeTime, 0.0f);
            // Ends the skipped take and makes the queued one current, or finishes the chain and
            // leaves no current cutscene. The test below relies on this to decide whether to skip
            // on.
            UpdatePlaying(fStep);
            MergePendingEntities();
            if (m_pCurrent == nullptr || !m_pCurrent->IsSkippable()) break;
            bCarry = bFadeIn;
        }
    }
    m_bSkipFadeRunning = false;
    m_bSkipping = false;
    m_fSkipFadeTimer = 0.0f;
    if (bFadeIn && pFader != nullptr) pFader->FadeIn(kBlack, 0.0f, kSkipFadeInDuration);
}

// With a cutscene current, this only records the name and ends the take; the change happens in the
// next update, so the current object is not released inside this call. Otherwise the new cutscene
// is played directly, with the flag of the last play.
void CCutscenePlayer::QueueCutscene(const CRntString& sName) {
    if (m_pCurrent != nullptr) {
        m_sQueuedName = sName;
        // The take counts as ended: the next update chains to the name.
        m_bTakeEndRequested = true;
        return;
    }
    m_sQueuedName = "";
    Play(sName, 0, m_bChainFlag, kCacherAsync);
}

void CCutscenePlayer::AddEntityToUpdate(CEntity* pEntity) {
    PROJECT_ASSERT(pEntity != nullptr);
    // During play, new entities go to the pending list, so the update list does not grow while
    // UpdatePlaying walks it. MergePendingEntities moves them over before the next walk.
    base::global::CRntList<CEntity*>& list = IsPlaying() ? m_PendingList : m_UpdateList;
    if (!ListHolds(list, pEntity)) list.PushBack(pEntity);
}

// Both lists must be searched, since an entity can be listed and pending at once; a pointer left
// in either would still be updated later.
void CCutscenePlayer::RemoveEntity(CEntity* pEntity) {
    RemoveFromList(m_UpdateList, pEntity);
    RemoveFromList(m_PendingList, pEntity);
}

void CCutscenePlayer::ClearEntities() {
    m_UpdateList.Clear();
    m_PendingList.Clear();
}

// Queues the name and has its files cached synchronously while the current take is still there.
// Play prepares the same name again when the chain reaches it.
void CCutscenePlayer::PreparePacks(const CRntString& sName) {
    m_sQueuedName = sName;
    if (CFileCacher* pCacher = CFileCacher::GetInstancePtr()) {
        pCacher->Prepare(sName);
        pCacher->Commit(kCacherSync);
    }
}

void CCutscenePlayer::SwitchOffActorModel(const CRntString& sText) {
    if (m_pCurrent == nullptr) return;  // no cutscene current
    CEntity* pActor = m_pCurrent->FindActorEntityLike(sText);
    if (CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(pActor)) pUpdater->SetModelItemVisible(false);
}

void CCutscenePlayer::DeleteUndesiredEntities() {
    CGameManager* pGame = Game();
    if (pGame == nullptr) return;  // no game: no entities
    CGameManager::TEntityList entities;
    pGame->GetAllEntities(entities);
    // The loop walks a local list, and entities without a class name are passed over.
    for (CEntity* pEntity : entities) {
        const CRntString* pClass = pEntity->GetCharClassName();
        if (pClass != nullptr && IsUndesiredClass(*pClass)) pEntity->Destroy();
    }
}

// The flag is set before the player is looked up, so control counts as taken even without a
// player, and the later takes of the chain do not repeat these calls.
void CCutscenePlayer::TakeControl() {
    m_bControlTaken = true;
    if (GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager()) pMessages->AcceptShownMessage();
    CEntity* pPlayer = Player();
    if (pPlayer == nullptr) return;  // no game or no player
    if (CSmartObjectUserComponent* pUser = CSmartObjectUserComponent::Of(pPlayer)) pUser->SetDetectionOff(true);
    if (CInputComponent* pInput = CInputComponent::Of(pPlayer)) pInput->SuspendObserver();
    if (CMagicComponent* pMagic = CMagicComponent::Of(pPlayer)) pMagic->DeactivateActivePower(false);
    if (CPlayerAttackComponent* pAttack = CPlayerAttackComponent::Of(pPlayer)) pAttack->SetControlTaken(true);
}

// Undoes the detection, input and attack changes of TakeControl; the accepted message and the
// deactivated power are not brought back. The script is told even when there is no player.
void CCutscenePlayer::ReturnControl() {
    m_bControlTaken = false;
    if (CEntity* pPlayer = Player()) {
        if (CSmartObjectUserComponent* pUser = CSmartObjectUserComponent::Of(pPlayer)) pUser->SetDetectionOff(false);
        if (CInputComponent* pInput = CInputComponent::Of(pPlayer)) pInput->ResumeObserver();
        if (CPlayerAttackComponent* pAttack = CPlayerAttackComponent::Of(pPlayer)) pAttack->SetControlTaken(false);
    }
    CallLuaFunction("guicallbacks.OnCutsceneFinished", "b", m_bChainFlag);
}
