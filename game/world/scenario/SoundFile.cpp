// The scenario sound file reader and its two entity builders.
#include "game/world/scenario/SoundFile.h"

#include <cstring>

#include "base/file/Path.h"
#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/components/objects/sound/AreaSoundComponent.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/LevelRecordReader.h"
#include "game/world/scenario/Scenario.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The records start behind these bytes; the tag that ReadSoundFile checks takes the first five of
// them.
constexpr uint32_t kHeaderSize = 8;
// Smallest stored records: a bank name, a positional and an area sound with empty texts.
constexpr uint32_t kMinBankSize = 1;
// In the order of ReadPositional: name, position, loop flag, three floats, the sound names at one
// byte apiece, volume and pitch, enabled flag and two distance scales, 47 bytes in all.
constexpr uint32_t kMinPositionalSize = 1 + 12 + 1 + 12 + 4 + 8 + 1 + 8;
// 44 bytes: the name, then 40 for two vectors (24) and four floats (16), then three empty texts.
constexpr uint32_t kMinAreaSize = 1 + 40 + 3;

constexpr float kPositionalPeriod = 0.05f;
constexpr float kScriptPeriod = -1.0f;
constexpr float kAreaPeriod = 0.1f;
constexpr int32_t kSoundPriority = 1;

// The entity under the name, kept in the game manager's loose list and registered.
CEntity* MakeSoundEntity(const CRntString& sName, CScenario* pScenario) {
    CGameManager& manager = CGameManager::Get();
    CEntity* pEntity = manager.CreateEntity(sName.CStr(), true);
    PROJECT_GUARD(pEntity != nullptr, "world", nullptr);  // a name in use, or no memory
    // A null scenario means the game manager's current one. If there is none either, the entity is
    // still returned, just not added to a scenario.
    if (pScenario == nullptr) pScenario = manager.GetScenario();
    if (pScenario != nullptr) pScenario->AddEntity(pEntity);
    return pEntity;
}

// A component of the class added under the key; null (nothing added) when the class
// is not registered or the entity refuses it.
CComponent* AddComponentOfClass(CEntity& entity, const char* szClass, const char* szKey, float fPeriod) {
    CComponent* pComponent = CreateComponent<CComponent>(FindType(CRntString(szClass)));
    if (pComponent == nullptr) return nullptr;  // the class is not registered
    pComponent->Setup(CRntString(szKey), kSoundPriority, fPeriod);
    if (entity.AddComponent(pComponent) == nullptr) {
        // A refused component has no owner, so it is destroyed here instead of leaking.
        base::mem::Destroy(pComponent, true);
        return nullptr;
    }
    return pComponent;
}

bool ReadVector(CLevelRecordReader& reader, CVector3D& v) {
    // Read into a local array first, so v keeps its old value when the record is cut short.
    float af[3];
    if (!reader.ReadFloats(af, 3)) return false;
    v = CVector3D(af[0], af[1], af[2]);
    return true;
}

bool ReadText(CLevelRecordReader& reader, CRntString& s) {
    char acText[CRntFile::kTextFieldSize] = {};
    if (!reader.ReadText(acText)) return false;
    s = acText;
    return true;
}

bool ReadPositional(CLevelRecordReader& reader, CRntString& sName, CVector3D& vPosition, SPositionalSoundValues& v) {
    // The order of these calls is the order of the fields in the file. The && chain stops at the
    // first failed read, so later fields are not filled from the wrong place.
    bool bRead = ReadText(reader, sName) && ReadVector(reader, vPosition) && reader.ReadBool(v.m_bLoop) &&
                 reader.ReadFloat(v.m_fLaunchEvery) && reader.ReadFloat(v.m_fMinAtt) && reader.ReadFloat(v.m_fMaxAtt);
    // bRead stands before the call, so after a failure the remaining sound names are not read.
    for (CRntString& sSound : v.m_asSounds) bRead = bRead && ReadText(reader, sSound);
    return bRead && reader.ReadFloat(v.m_fVolume) && reader.ReadFloat(v.m_fPitch) && reader.ReadBool(v.m_bEnabled) &&
           reader.ReadFloats(v.m_afDistanceScale, 2);
}

bool ReadArea(CLevelRecordReader& reader, CRntString& sName, CVector3D& vPosition, SAreaSoundValues& v) {
    return ReadText(reader, sName) && ReadVector(reader, vPosition) && ReadVector(reader, v.m_vBoxSize) &&
           reader.ReadFloat(v.m_fFadeIn) && reader.ReadFloat(v.m_fFadeOut) && reader.ReadFloat(v.m_fVolume) &&
           reader.ReadFloat(v.m_fPitch) && ReadText(reader, v.m_sLoopSound) && ReadText(reader, v.m_sEnterSound) &&
           ReadText(reader, v.m_sExitSound);
}

}  // namespace

CEntity* CreatePositionalSoundEntity(const CRntString& sName, const CVector3D& vPosition,
                                     const SPositionalSoundValues& values, CScenario* pScenario) {
    CEntity* pEntity = MakeSoundEntity(sName, pScenario);
    if (pEntity == nullptr) return nullptr;  // reported by MakeSoundEntity
    // May be null when the class is not registered or the entity refuses it. The entity is then
    // still built and returned, only without its emitter.
    CComponent* pSound =
        AddComponentOfClass(*pEntity, "CPositionalSoundComponent", "POSITIONALSOUND", kPositionalPeriod);
    AddComponentOfClass(*pEntity, "CPositionalSoundScript", "POSITIONALSOUNDSCRIPT", kScriptPeriod);
    pEntity->InitializeComponents();  // refreshes the component cache first
    pEntity->SetPosition(false, vPosition);
    if (pSound != nullptr) {
        if (CPositionalSoundComponent* pEmitter = CPositionalSoundComponent::From(pSound)) pEmitter->SetValues(values);
        // The file's flag is applied last, after the components are initialised and the values are
        // set.
        pSound->SetEnabled(values.m_bEnabled);
    }
    return pEntity;
}

CEntity* CreateAreaSoundEntity(const CRntString& sName, const CVector3D& vPosition, const SAreaSoundValues& values,
                               CScenario* pScenario) {
    CEntity* pEntity = MakeSoundEntity(sName, pScenario);
    if (pEntity == nullptr) return nullptr;  // reported by MakeSoundEntity
    CComponent* pArea = AddComponentOfClass(*pEntity, "CAreaSoundComponent", "TRIGGER", kAreaPeriod);
    pEntity->SetPosition(false, vPosition);
    if (pArea != nullptr) {
        if (CAreaSoundComponent* pAreaSound = CAreaSoundComponent::From(pArea)) pAreaSound->SetValues(values);
        pArea->SetEnabled(true);
    }
    // Here initialisation comes last, after the position and values are in place; the positional
    // builder does it before them.
    pEntity->InitializeComponents();
    return pEntity;
}

bool ReadSoundData(CRntFile& file, CScenario& scenario) {
    // A file with nothing behind the header holds no sounds and counts as read, not as damaged.
    if (file.GetData() == nullptr || file.GetSize() <= kHeaderSize) return true;
    if (!file.Seek(int32_t(kHeaderSize), 0)) return false;
    CLevelRecordReader reader(file, "sound file");

    int32_t iCount = 0;
    if (!reader.ReadCount(kMinBankSize, "banks", iCount)) return false;
    // The banks come first in the file, so they are loaded before any sound entity of this file is
    // made.
    for (int32_t i = 0; i < iCount; ++i) {
        CRntString sBank;
        if (!ReadText(reader, sBank)) {
            reader.ReportCut("bank", i);
            return false;
        }
        // A bank named twice is loaded and listed twice, and unloaded twice with the scenario.
        GetSoundService().LoadBank(sBank);
        scenario.GetSoundBanks().PushBack(sBank);
    }

    if (!reader.ReadCount(kMinPositionalSize, "positional sounds", iCount)) return false;
    for (int32_t i = 0; i < iCount; ++i) {
        CRntString sName;
        CVector3D vPosition;
        SPositionalSoundValues values;
        if (!ReadPositional(reader, sName, vPosition, values)) {
            reader.ReportCut("positional sound", i);
            // Only the reading stops: the banks already loaded and the entities already made stay
            // in the scenario.
            return false;
        }
        // The result is ignored on purpose of the flow: a name already in use loses that one
        // sound, and the next record is still read.
        CreatePositionalSoundEntity(sName, vPosition, values, &scenario);
    }

    if (!reader.ReadCount(kMinAreaSize, "area sounds", iCount)) return false;
    for (int32_t i = 0; i < iCount; ++i) {
        CRntString sName;
        CVector3D vPosition;
        SAreaSoundValues values;
        if (!ReadArea(reader, sName, vPosition, values)) {
            reader.ReportCut("area sound", i);
            return false;
        }
        CreateAreaSoundEntity(sName, vPosition, values, &scenario);
    }
    return true;
}

bool ReadSoundFile(const char* szFileName) {
    PROJECT_ASSERT(szFileName != nullptr);
    // The level load makes the scenario before it reads the room's files.
    CScenario* pScenario = CGameManager::Get().GetScenario();
    PROJECT_ASSERT(pScenario != nullptr);
    CRntFile file;
    if (!file.Open(base::file::CPath(szFileName), CRntString("rb"))) return false;  // read as empty
    // A file without the sound file's tag is damaged, however its records read.
    const bool bTagged = file.GetSize() >= 5 && std::memcmp(file.GetData(), "BQVND", 5) == 0;
    // Without the tag no record is read, so such a file adds neither banks nor entities. A tagged
    // file of 5 to 8 bytes passes as empty.
    const bool bRead = bTagged && ReadSoundData(file, *pScenario);
    if (!bRead) LOG_DEBUG("world", "sound file '%s' is damaged; reading stopped there", szFileName);
    // Reached after success and damage alike, so the file is closed on both paths.
    file.Close();
    return bRead;
}
