// CCutscene: construction, the cutscene file, the pack and destruction.
#include "game/flow/cutscene/Cutscene.h"

#include <cstring>

#include "base/file/FileManager.h"
#include "base/file/Path.h"
#include "base/file/RntFile.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/packages/PackLoader.h"
#include "base/packages/PackManagerDevice.h"
#include "engine/facade/Engine.h"
#include "engine/items/lights/DirectionalLight.h"
#include "engine/items/lights/ILight.h"
#include "engine/items/lights/LightSet.h"
#include "engine/items/models/CameraAnimation.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/director/CutsceneDirector.h"
#include "game/flow/filecacher/FileCacher.h"
#include "game/flow/modes/CutsceneMode.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassAnim.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/ClassFileFields.h"
#include "game/world/charclass/SAnimEvent.h"
#include "game/world/charclass/Track.h"
#include "game/world/charclass/TrackRange.h"
#include "services/scoreboards/BossRush.h"

using base::global::CRntList;
using base::global::CRntString;
using namespace charclass_file;

// Builds a playable cutscene from its binary file and takes it apart again. Load gets the pack,
// checks the file's tag and lets ReadBody take the records in file order: texts and flags, actors,
// camera animation, lights, pairs and an optional tail. An actor record becomes a character class,
// an entity and an SActor that owns the entity; the main actor's frame events give the hold
// frames. ReadFile then adjusts the values to the current mode and picks a main actor if none was
// marked. While the director plays, the cutscene leaves mounting, releasing and unmounting of
// packs alone.
ICutscenePlayerLink* CCutscene::s_pPlayerLink = nullptr;

namespace {

constexpr const char* kLogChannel = "cutscene";
// Bytes skipped before the first text; the five-letter tag that Load checks lies inside them.
constexpr int32_t kHeaderSize = 8;
// The smallest actor, light and pair records (texts at least their NUL).
constexpr uint32_t kMinActorRecord = 1 + 1 + 1 + 1 + 1 + 4;
// Name, shadow flag and group mask: 1 + 1 + 4 = 6 bytes for a light with an empty name.
constexpr uint32_t kMinLightRecord = 1 + 1 + 4;
constexpr uint32_t kMinPairRecord = 1 + 1;
// The lights of a light file without records: the first 16 groups.
constexpr uint32_t kAllLightGroups = 0xffff;
// The file cacher's group of cutscene packages.
constexpr int32_t kCutsceneCacheGroup = 1;

// During a boss rush these intros get both entry interpolation values set to -1. An entry is
// compared with the whole path given to Load, not with the file name alone.
constexpr const char* kBossIntros[] = {
    "cutscenes/ossivarintro/takes/01/ossivarintro01.bqvcu",
    "cutscenes/necromancerintro/takes/01/necromancerintro01.bqvcu",
    "cutscenes/succubusintro02/takes/04/succubusintro0204.bqvcu",
    "cutscenes/reaverintro/takes/01/reaverintro01.bqvcu",
    "cutscenes/corvalethresurrectedintro2/takes/01/corvalethresurrectedintro201.bqvcu",
    "cutscenes/bossrushthroneroomintro/takes/01/bossrushthroneroomintro01.bqvcu",
    "cutscenes/executioner/takes/01/executioner01.bqvcu",
    "cutscenes/quillaneintro/takes/01/quillaneintro01.bqvcu",
    "cutscenes/dorwinwagonmines/takes/01/dorwinwagonmines01.bqvcu",
    "cutscenes/morvaneswordinvoke/takes/01/morvaneswordinvoke01.bqvcu",
};
// Also listed above, so in a boss rush this intro gets the -1 values as well as becoming
// skippable.
constexpr const char* kSkippableBossIntro = "cutscenes/succubusintro02/takes/04/succubusintro0204.bqvcu";

// Cutscenes leave their packs to the director while it plays.
bool IsDirectorPlaying() {
    // No director counts as not playing, and the cutscene then handles its pack itself.
    const CCutsceneDirector* pDirector = CCutsceneDirector::GetInstancePtr();
    return pDirector != nullptr && pDirector->IsPlaying();
}

base::packages::CPackManagerDevice* GetPackDevice() {
    base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstance();
    return pLoader != nullptr ? pLoader->GetDevice() : nullptr;
}

bool FileExists(const CRntString& sPath) {
    // Lets a cutscene that names no light file pass through CreateLights without making lights.
    if (sPath.IsEmpty()) return false;
    return base::file::CFileManager::GetInstance()->FileExists(base::file::CPath(sPath));
}

bool IsCurrentModeCutscene() {
    // Cutscenes also play without a game (the cutscene tests, before the game starts).
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr) return false;  // see above
    const char* szMode = pManager->GetCurrentGameModeName();
    return szMode != nullptr && CRntString(szMode) == "CUTSCENE";
}

// The entity name of a class: its registered name with "/" and "\" as "#", the
// first piece, "_" and the last piece without its extension.
CRntString MakeEntityName(const CRntString& sClassName) {
    // Both separators become "#" so that one split serves both: "a/b\c.d" turns into "a#b#c.d" and
    // ends as "a_c". A name without separators is first and last piece at once, so "c.d" gives
    // "c.d_c".
    const CRntString sMarked = sClassName.ReplaceChar('/', '#').ReplaceChar('\\', '#');
    CRntList<CRntString> pieces;
    CRntString::Split(sMarked.CStr(), "#", pieces);
    if (pieces.IsEmpty()) return CRntString("_");
    const CRntString& sFirst = pieces.GetHead()->m_value;
    const CRntString& sLast = pieces.GetTail()->m_value;
    const char* szDot = std::strrchr(sLast.CStr(), '.');
    const CRntString sShort = szDot != nullptr ? sLast.SubString(0, int32_t(szDot - sLast.CStr())) : sLast;
    return sFirst + "_" + sShort;
}

// The animation of the class named like the action, or null (also for an entity without a class).
CCharClassAnim* FindAnimation(const CCharClass* pClass, const CRntString& sAction) {
    if (pClass == nullptr) return nullptr;  // an actor's entity may have no class
    const auto& anims = pClass->GetAnimations();
    for (uint32_t i = 0; i < anims.GetCount(); ++i) {
        // The first match wins if a name occurs twice; null entries are passed over.
        if (anims[i] != nullptr && anims[i]->m_sName == sAction) return anims[i];
    }
    return nullptr;
}

}  // namespace

bool IsStoryCutscenePath(const CRntString& sPath) {
    // The path is lowered before the search, so the search text must itself stay lower case.
    // "Cutscenes/CS01/a.bqvcu" counts as a story cutscene, "cutscenes/ossivarintro/..." does not.
    return std::strstr(CRntString::ToLower(sPath.CStr()).CStr(), "cutscenes/cs") != nullptr;
}

// A set m_pEntity means ownership: code that hands the entity over must clear the pointer first,
// or the entity goes down with the actor.
CCutscene::SActor::~SActor() {
    if (m_pEntity == nullptr) return;  // its entity was never made or was handed over
    // After the game manager is gone (shut-down) nobody would delete a destroyed entity.
    if (CGameManager::GetInstancePtr() != nullptr) m_pEntity->Destroy();
    else base::mem::Delete(m_pEntity);
    m_pEntity = nullptr;
}

CCutscene::CCutscene() : m_LightInfos(20, 20), m_HoldFrames(10, 10) {}

// The delegated constructor finishes first, so Load works on lists that are already set up. The
// answer of Load is dropped; after a failure the object exists with nothing read from the file.
CCutscene::CCutscene(const CRntString& sPath) : CCutscene() { Load(sPath); }

CCutscene::~CCutscene() {
    // The list holds dangling pointers until the Clear that follows, so nothing may walk it in
    // between.
    for (SActor* pActor : m_Actors) DeleteActor(pActor);
    m_Actors.Clear();
    DeleteActor(m_pMainActor);
    m_pMainActor = nullptr;
    // Preloaded cutscenes are deleted at shut-down, when the engine may be gone.
    CEngine* pEngine = CEngine::GetInstancePtr();
    // Without an engine the three items are not destroyed here; their pointers are only cleared.
    if (pEngine != nullptr) {
        if (m_pLightSet != nullptr) pEngine->DestroyItem(m_pLightSet);
        if (m_pDirectionalLight != nullptr) pEngine->DestroyItem(m_pDirectionalLight);
        if (m_pCameraAnimation != nullptr) pEngine->DestroyItem(m_pCameraAnimation);
    }
    m_pLightSet = nullptr;
    m_pDirectionalLight = nullptr;
    m_pCameraAnimation = nullptr;
    // Comes last, so the cutscene gives up its pack only after the entities and engine items made
    // for it have been dealt with.
    ReleasePack();
}

void CCutscene::DeleteActor(SActor* pActor) {
    if (pActor == nullptr) return;  // a cutscene without a main actor
    // The actions must stop while the entity still exists, because deleting the actor destroys it
    // right after.
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pActor->m_pEntity)) pAnimation->StopAllActions();
    base::mem::Delete(pActor);
}

// False means that the file could not be opened or lacks its tag. A file that breaks off after the
// tag still gives true, with whatever was read.
bool CCutscene::Load(const CRntString& sPath) {
    CEngine* pEngine = CEngine::GetInstance();
    // Cinematic mode covers the whole load, so each way out of this method has to switch it off
    // again.
    if (pEngine != nullptr) pEngine->SetCinematicMode(true);
    m_sPath = sPath;
    m_bStoryCutscene = IsStoryCutscenePath(sPath);
    // Has to precede the opening of the file, so that data held in the pack can be found from here
    // on.
    LoadPack(sPath);
    SetPackReleasable(false);

    base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
    if (!file.Open(base::file::CPath(sPath), CRntString("rb"))) {
        LOG_WARN(kLogChannel, "cutscene \"%s\" is missing or unreadable; it plays nothing", sPath.CStr());
        if (pEngine != nullptr) pEngine->SetCinematicMode(false);
        return false;
    }
    // A file without the cutscene tag is damaged, however its records read.
    if (file.GetSize() < 5 || std::memcmp(file.GetData(), "BQVCU", 5) != 0) {
        LOG_WARN(kLogChannel, "cutscene \"%s\" is no cutscene file (no \"BQVCU\" header); it plays nothing",
                 sPath.CStr());
        file.Close();
        if (pEngine != nullptr) pEngine->SetCinematicMode(false);
        return false;
    }
    ReadFile(file);
    file.Close();
    SetPackReleasable(true);
    if (pEngine != nullptr) pEngine->SetCinematicMode(false);
    return true;
}

// A damaged body does not stop the work: the steps after the warning still choose a main actor
// among those already read.
void CCutscene::ReadFile(base::file::CRntFile& file) {
    if (!ReadBody(file))
        LOG_WARN(kLogChannel, "cutscene \"%s\" is cut short or damaged; it plays what was read", m_sPath.CStr());

    // These values replace what the file's tail supplied, so this must run after ReadBody.
    if (IsCurrentModeCutscene()) {
        m_fExitInterpTime = -1.0f;
        m_fInitInterpTime = -1.0f;
        m_fInitInterpFactor = -1.0f;
    }
    // Only the two entry values change for a listed intro; the exit time keeps what the file or
    // the mode check above gave it.
    if (CBossRush::IsRunning()) {
        for (const char* szIntro : kBossIntros) {
            if (m_sPath == szIntro) {
                m_fInitInterpFactor = -1.0f;
                m_fInitInterpTime = -1.0f;
            }
        }
        if (m_sPath == kSkippableBossIntro) m_bSkippable = true;
    }
    // When no record is marked as main, the first listed actor takes the role. It leaves the list
    // before that, since the destructor deletes both the list's actors and the main actor and
    // would otherwise delete it twice.
    if (m_pMainActor == nullptr && !m_Actors.IsEmpty()) {
        SActor* pFirst = m_Actors.GetHead()->m_value;
        m_Actors.PopFront();
        SetMainActor(pFirst);
    }
    // Reached when the file held no actor or all of them were left out; with nothing to play, the
    // cutscene is over from the start.
    if (m_pMainActor == nullptr) m_bEnded = true;
}

// The fields have no names or offsets in the file, so the order of the reads is the format. Values
// are stored as they arrive: on false, those before the gap keep what was read and the later ones
// stay as they were.
bool CCutscene::ReadBody(base::file::CRntFile& file) {
    // A file shorter than the header is sought to its end only: with 6 bytes the position is 6,
    // not 8, and the first text read finds nothing left.
    if (!file.Seek(file.GetSize() < uint32_t(kHeaderSize) ? int32_t(file.GetSize()) : kHeaderSize, 0)) return false;
    // Takes texts that have no use here but must be read to reach the field behind them.
    CRntString sUnused;
    uint8_t uKeep = 0, uSkippable = 0, uDefaultLight = 0;
    float afOrigin[3] = {};
    if (!ReadText(file, m_sActionName) || !ReadText(file, m_sNextCutscene) || !ReadText(file, m_sStartCallback) ||
        !ReadText(file, m_sEndCallback) || !ReadText(file, sUnused) || !ReadByte(file, uKeep)) {
        return false;
    }
    m_bKeepScenario = uKeep != 0;
    if (!ReadByte(file, uSkippable)) return false;
    m_bSkippable = uSkippable != 0;
    if (!ReadFloat(file, afOrigin[0]) || !ReadFloat(file, afOrigin[1]) || !ReadFloat(file, afOrigin[2])) return false;
    // Must be known before the actor records, because CreateActor places each new entity at this
    // point.
    m_vOrigin = base::math::CVector3D(afOrigin[0], afOrigin[1], afOrigin[2]);
    if (!ReadByte(file, uDefaultLight)) return false;
    m_bDefaultLight = uDefaultLight != 0;

    int32_t iActors = 0;
    // The smallest actor is 9 bytes: four empty texts, the main flag and a four-byte frame number.
    if (!ReadCount(file, kMinActorRecord, iActors)) return false;
    for (int32_t i = 0; i < iActors; ++i) {
        if (!ReadActor(file)) return false;
    }

    CRntString sCameraAnimation;
    if (!ReadText(file, sCameraAnimation)) return false;
    CEngine* pEngine = CEngine::GetInstance();
    if (!sCameraAnimation.IsEmpty() && pEngine != nullptr) {
        CreateCameraAnimationItem(m_pCameraAnimation, sCameraAnimation.CStr(), pEngine->GetItemRegistry());
        // A camera animation that did not load leaves the pointer null, and reading goes on
        // without it.
        if (m_pCameraAnimation != nullptr) pEngine->AddItemToSceneSlot(m_pCameraAnimation, CEngine::kLevelSlot);
    }

    if (!ReadText(file, m_sLightFilePath)) return false;
    int32_t iLights = 0;
    if (!ReadCount(file, kMinLightRecord, iLights) || !m_LightInfos.Resize(uint32_t(iLights))) return false;
    for (int32_t i = 0; i < iLights; ++i) {
        SCutsceneLightInfo& info = m_LightInfos[uint32_t(i)];
        uint8_t uShadows = 0;
        if (!ReadText(file, info.m_sName) || !ReadByte(file, uShadows) || !ReadInt(file, info.m_iLightGroupMask)) {
            // Drops the incomplete entry and the unread ones behind it: if the third of five
            // lights breaks off, i is 2 and two whole entries remain. CreateLights is not reached
            // in that case.
            m_LightInfos.Resize(uint32_t(i));
            return false;
        }
        info.m_bCastsShadows = uShadows != 0;
    }
    CreateLights();

    int32_t iPairs = 0;
    if (!ReadCount(file, kMinPairRecord, iPairs)) return false;
    for (int32_t i = 0; i < iPairs; ++i) {
        // The pairs are read only to get past them to the tail.
        if (!ReadText(file, sUnused) || !ReadText(file, sUnused)) return false;
    }

    // The optional tail: read while data remains; the flags stop at the first one missing.
    float* apFloats[] = {&m_fInitInterpFactor, &m_fExitInterpTime, &m_fInitInterpTime};
    // The array follows the file's order, which is factor, exit time, entry time. Reordering it
    // would put values into the wrong members.
    for (float* pValue : apFloats) {
        float fValue = 0.0f;
        // The read goes through fValue, so a float that is missing or cut off leaves the member as
        // it was.
        if (Remaining(file) > 0 && ReadFloat(file, fValue)) *pValue = fValue;
    }
    bool* apFlags[] = {&m_bMusicStop, &m_bSkipSoundFade, &m_bSkipSoundStop, &m_bChainSkip};
    for (bool* pFlag : apFlags) {
        uint8_t uValue = 0;
        // With two bytes left, m_bMusicStop and m_bSkipSoundFade are set and the other two flags
        // keep their values. A short tail is no error, so the method still answers true.
        if (Remaining(file) == 0 || !ReadByte(file, uValue)) break;
        *pFlag = uValue != 0;
    }
    return true;
}

// Takes one of two forms. With light records the file is loaded as a light set, and each record
// sets up the light of its name; without records it is loaded as a single directional light. Both
// need the path and the full record list, which is why ReadBody calls this after the light
// records.
void CCutscene::CreateLights() {
    CEngine* pEngine = CEngine::GetInstance();
    if (!FileExists(m_sLightFilePath)) return;  // a cutscene without lights
    if (m_LightInfos.GetCount() > 0) {
        CreateLightSetItem(m_pLightSet, m_sLightFilePath.CStr(), pEngine->GetItemRegistry());
        if (m_pLightSet == nullptr) return;  // the light file did not load
        pEngine->AddItemToSceneSlot(m_pLightSet, CEngine::kLevelSlot);
        for (uint32_t i = 0; i < m_LightInfos.GetCount(); ++i) {
            const SCutsceneLightInfo& info = m_LightInfos[i];
            engine::items::light::ILight* pLight = m_pLightSet->GetLight(info.m_sName.CStr());
            // A record that names no light of the set is skipped, and the remaining records still
            // apply.
            if (pLight == nullptr) continue;
            pLight->SetLightMask(uint32_t(info.m_iLightGroupMask));
            pLight->SetLightFlag(info.m_bCastsShadows);
            // Hidden for now, so that loading the cutscene does not light the level slot it was
            // added to.
            pLight->SetVisible(false);
        }
        return;
    }
    CreateDirectionalLightItem(m_pDirectionalLight, m_sLightFilePath.CStr(), pEngine->GetItemRegistry());
    if (m_pDirectionalLight == nullptr) return;  // the light file did not load
    pEngine->AddItemToSceneSlot(m_pDirectionalLight, CEngine::kLevelSlot);
    m_pDirectionalLight->SetLightMask(kAllLightGroups);
    m_pDirectionalLight->SetVisible(false);
}

// Reads the whole record before making anything, so a cut-off record leaves no half-built actor.
// False is kept for missing data; an actor that cannot be made still answers true, which lets
// ReadBody go on to the next record.
bool CCutscene::ReadActor(base::file::CRntFile& file) {
    CRntString sClassPath, sIngameName, sHandBackAction, sHandBackNodes;
    uint8_t uMain = 0;
    int32_t iHandBackFrame = -1;
    if (!ReadText(file, sClassPath) || !ReadByte(file, uMain) || !ReadText(file, sIngameName) ||
        !ReadText(file, sHandBackAction) || !ReadText(file, sHandBackNodes) || !ReadInt(file, iHandBackFrame)) {
        return false;
    }
    // The class is looked up under action name plus path: action "intro" and path "a/b.c" give
    // "introa/b.c". The same class file used by cutscenes with different actions is therefore
    // registered once for each action.
    CRntString sClassName = m_sActionName;
    if (!sClassPath.IsEmpty()) sClassName += sClassPath;
    CCharClassManager* pManager = CCharClassManager::GetInstance();
    CCharClass* pClass = pManager->FindCharClass(sClassName);
    // Only a class loaded here preloads its effects; one already registered is reused as it is.
    if (pClass == nullptr) {
        pClass = CCharClass::CreateFromFile(base::file::CPath(sClassPath), sClassName);
        if (pClass != nullptr) pClass->PreloadEffects(1, true);
    }
    // An actor whose class the data lacks is left out; the cutscene still plays.
    PROJECT_GUARD(pClass != nullptr, "cutscene", true);
    // Actors may share a class, which is then listed once.
    if (!m_CharClasses.Contains(pClass)) m_CharClasses.PushBack(pClass);

    SActor* pActor = CreateActor(pClass, sIngameName);
    if (pActor == nullptr) return true;  // no entity could be made of the class
    pActor->m_sHandBackAction = sHandBackAction;
    // Only the text before the first "#" is kept: "hand#foot" becomes "hand", while "hand" stays
    // whole.
    const char* szHash = std::strchr(sHandBackNodes.CStr(), '#');
    pActor->m_sHandBackNode =
        szHash != nullptr ? sHandBackNodes.SubString(0, int32_t(szHash - sHandBackNodes.CStr())) : sHandBackNodes;
    pActor->m_iHandBackFrame = iHandBackFrame;
    if (uMain != 0) {
        // If several records are marked as main, the last one wins, as SetMainActor deletes the
        // one before it.
        SetMainActor(pActor);
    } else if (m_Actors.PushBack(pActor) == nullptr) {
        // The list could not take the pointer, so nothing would own the actor; it is deleted here
        // and the record still counts as read.
        DeleteActor(pActor);
    }
    return true;
}

// Answers an actor that owns a new entity placed at the origin point, or null with no entity left
// behind. The caller must pass a class that is not null.
CCutscene::SActor* CCutscene::CreateActor(CCharClass* pClass, const CRntString& sIngameName) {
    CCharClassManager* pManager = CCharClassManager::GetInstance();
    CEntity* pEntity =
        pManager->CreateEntityFromClass(false, MakeEntityName(pClass->GetName()), pClass, true, true, true);
    if (pEntity == nullptr) return nullptr;  // out of memory, or a class that makes no entity
    pEntity->StorePosition(m_vOrigin);
    // With its components disabled the entity is left to the cutscene; the calls on the animation
    // and the model updater below are made directly.
    for (CComponent* pComponent : pEntity->GetComponents()) pComponent->SetEnabled(false);
    // Every action refreshes its pose every frame, also outside cinematic mode.
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity)) {
        const CAnimationComponent::TActionHash& actions = pAnimation->GetActions();
        for (uint32_t i = 0; i < actions.GetElements().GetCount(); ++i)
            actions.GetElementAt(i)->GetValue()->m_bModelUpdate = true;
    }
    // One direct update with a zero time step, so no animation time passes.
    if (CComponent* pUpdater = pEntity->GetCachedComponent(E_CACHED_MODEL_UPDATER)) pUpdater->Update(0.0f);

    SActor* pActor = base::mem::New<SActor>(base::mem::E_ALLOC_LOGIC);
    if (pActor == nullptr) {
        // No SActor exists to own the entity yet, so it has to be destroyed here or it would be
        // lost.
        pEntity->Destroy();
        return nullptr;
    }
    // From here on the SActor owns the entity, and DeleteActor is the way to get rid of both.
    pActor->m_pEntity = pEntity;
    pActor->m_sIngameEntityName = sIngameName;
    // The actor plays the cutscene's action; the cutscene sets its time and fires its events.
    CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity);
    if (pAnimation != nullptr) pAnimation->SetAction(m_sActionName, true, false, false);
    CRntString sAction;
    // Only an actor linked to an in-game entity reads the "Cutscene Actor" track. For others, or
    // when the track is missing or has no ranges, the range and the end visibility keep their
    // defaults.
    if (!sIngameName.IsEmpty() && pEntity->GetCharClass<CTypedObject>() != nullptr && pAnimation != nullptr) {
        sAction = pAnimation->GetCurrentActionName();
        CTrack* pTrack = pClass->GetTrack(sAction, CRntString("Cutscene Actor"));
        if (pTrack != nullptr && !pTrack->GetRanges().IsEmpty()) {
            // Only the first range counts; later ones in the track are not read.
            CTrackRange* pRange = pTrack->GetRanges().GetHead()->m_value;
            pActor->m_iRangeStart = pRange->m_iStart;
            pActor->m_iRangeEnd = pRange->m_iEnd;
            bool bVisible = false;
            if (pRange->m_pValues == nullptr ||
                !pRange->m_pValues->GetBool(CRntString("Ingame Entity Visible On End"), bVisible, false)) {
                // Without values or without the entry the answer is false, whatever the failed
                // look-up left in the variable.
                bVisible = false;
            }
            pActor->m_bIngameEntityVisibleOnEnd = bVisible;
        }
    }
    return pActor;
}

// The new actor must not already be the main one, which is deleted first, and must not stay in
// m_Actors, since the destructor deletes both. A null actor just empties the role.
void CCutscene::SetMainActor(SActor* pActor) {
    // The actor that loses the main role is neither updated nor listed: it goes at once.
    if (m_pMainActor != nullptr) DeleteActor(m_pMainActor);
    m_pMainActor = pActor;
    // Emptied before the early returns, so that no hold frames of the former main actor survive.
    m_HoldFrames.Resize(0);
    // No new main actor, or one without an entity or without the cutscene's animation: no hold frames.
    if (pActor == nullptr || pActor->m_pEntity == nullptr) return;
    const CCharClass* pClass = pActor->m_pEntity->GetCharClass<CCharClass>();
    const CCharClassAnim* pAnim = FindAnimation(pClass, m_sActionName);
    if (pAnim == nullptr) return;  // the class may lack the cutscene's action
    // The index into m_FrameEvents is the frame number, so hold events on frames 12 and 40 give
    // the list 12, 40 in rising order.
    for (uint32_t iFrame = 0; iFrame < pAnim->m_FrameEvents.GetCount(); ++iFrame) {
        const CCharClassAnim::TEventList* pEvents = pAnim->m_FrameEvents[iFrame];
        if (pEvents == nullptr) continue;
        for (const CIndexedEvent& event : *pEvents) {
            int32_t iId = 0;
            if (event.m_pEvent != nullptr && event.m_pEvent->m_pValues != nullptr &&
                event.m_pEvent->m_pValues->GetInt(CRntString("ID"), iId, false) && iId == kHoldEventId) {
                // Added once for each matching event, so a frame with two hold events appears
                // twice.
                m_HoldFrames.PushBack(int32_t(iFrame));
            }
        }
    }
}

// Works out the pack name, mounts the pack unless the director is playing, and registers the path
// with the file cacher. The name stays in m_sPackName, where SetPackReleasable and ReleasePack
// find it.
void CCutscene::LoadPack(const CRntString& sPath) {
    const char* szText = sPath.CStr();
    const char* szSlash = std::strrchr(szText, '/');
    const char* szName = szSlash != nullptr ? szSlash + 1 : szText;
    // The search starts at the file name, so a dot in a directory name is not taken for the
    // extension.
    const char* szDot = std::strrchr(szName, '.');
    CRntString sBase =
        sPath.SubString(int32_t(szName - szText), szDot != nullptr ? int32_t(szDot - szText) : sPath.GetLength());
    // For "cutscenes/ossivarintro/takes/01/ossivarintro01.bqvcu" the base is "ossivarintro01" and
    // the pack "packs/cutscenes/ossivarintro01.pkg". If that is missing, the last two characters
    // go and "packs/cutscenes/ossivarintro.pkg" is used.
    m_sPackName = CRntString("packs/cutscenes/") + sBase + ".pkg";
    if (!FileExists(m_sPackName)) {
        // A take without its own pack uses the cutscene's.
        sBase = sBase.SubString(0, sBase.GetLength() >= 2 ? sBase.GetLength() - 2 : 0);
        // The shortened base stays in sBase, so the discardable pack below is named after it too.
        // This second name is not checked for existence.
        m_sPackName = CRntString("packs/cutscenes/") + sBase + ".pkg";
    }
    // Only the mounting depends on the director; the registration with the file cacher below
    // happens either way.
    if (!IsDirectorPlaying()) {
        base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstance();
        base::packages::CPackManagerDevice* pDevice = GetPackDevice();
        const base::global::CStrId packId(m_sPackName.CStr());
        // A pack that is already mounted is mounted once more, to take a reference that
        // ReleasePack gives back.
        if (pDevice != nullptr && pDevice->IsPackMounted(packId)) {
            // A loader that is shutting down hands out no more references.
            if (pLoader == nullptr || !pLoader->IsShuttingDown()) pDevice->MountPack(packId);
        } else if (pLoader != nullptr) {
            CEngine* pEngine = CEngine::GetInstance();
            const bool bLoadingScreen = pEngine != nullptr && pEngine->IsLoadingScreenActive();
            const bool bIntro = CCutsceneMode::IsCurrentIntro();
            // The scripts hear only of story cutscenes loaded outside a loading screen and outside
            // the intro. The answer is fixed before the load, so both script calls are made or
            // neither.
            const bool bCalls = m_bStoryCutscene && !bLoadingScreen && !bIntro;
            if (bCalls) CallLuaFunction("loadingscreen.OnCutsceneLoadingStarts", "s", sPath.CStr());
            pLoader->Enqueue(packId, true, 10, nullptr);
            // Processed at once instead of being left in the queue, because Load opens the
            // cutscene file next.
            pLoader->ProcessRequests();
            if (bCalls) CallLuaFunctionUnchecked("loadingscreen.OnCutsceneLoaded", "");
        }
    }
    CFileCacher* pCacher = CFileCacher::GetInstance();
    if (pCacher != nullptr && pCacher->RegisterId(sPath, kCutsceneCacheGroup)) {
        // A base of "ossivarintro01" gives "packs/discardables/cutscenes/ossivarintro01_dsc.pkg".
        pCacher->AddPack(sPath, CRntString("packs/discardables/cutscenes/") + sBase + "_dsc.pkg");
    }
}

void CCutscene::SetPackReleasable(bool bReleasable) {
    // An empty name means that LoadPack has not run, so there is no pack to mark.
    if (IsDirectorPlaying() || m_sPackName.IsEmpty()) return;
    base::packages::CPackLoader::GetInstance()->SetPackReleasable(base::global::CStrId(m_sPackName.CStr()),
                                                                  bReleasable);
}

// Gives back the reference taken by LoadPack. The name is not cleared, so a second call would
// unmount again; the destructor calls this once.
void CCutscene::ReleasePack() {
    if (IsDirectorPlaying() || m_sPackName.IsEmpty()) return;
    // Without a pack loader there is no device, and nothing is left to unmount.
    if (base::packages::CPackManagerDevice* pDevice = GetPackDevice()) {
        pDevice->UnmountPack(base::global::CStrId(m_sPackName.CStr()), false);
    }
}
