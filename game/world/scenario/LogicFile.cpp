// The logic file reader.
#include "game/world/scenario/LogicFile.h"

#include <cmath>

#include "base/file/Path.h"
#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/math/Angles.h"
#include "base/mem/Memory.h"
#include "engine/items/IPlaceableItem.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/LevelRecordReader.h"
#include "game/world/scenario/SLandmark.h"
#include "game/world/scenario/SLogicCamera.h"
#include "game/world/scenario/SLogicPath.h"
#include "game/world/scenario/Scenario.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

constexpr uint32_t kHeaderSize = 8;
// Smallest stored records (texts empty).
constexpr uint32_t kMinLandmarkSize = 1 + 24;
constexpr uint32_t kMinPathSize = 1 + 4;
constexpr uint32_t kSubPathSize = 4;
constexpr uint32_t kNodeSize = 12;
// A camera record cut off is kept with what it has: only its name must be there.
constexpr uint32_t kMinCameraSize = 1;
constexpr uint32_t kMinEntitySize = 2 + 24 + 4;
constexpr uint32_t kMinMessageSize = 2 + 4;
constexpr uint32_t kMinParameterSize = 4;

constexpr float kDegreesToRadians = 3.1415927f / 180.0f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Parameter type codes of a placed entity's messages.
constexpr int32_t kCodeByte = 98;    // 'b'
constexpr int32_t kCodeFloat = 102;  // 'f'
constexpr int32_t kCodeInt = 105;    // 'i'
constexpr int32_t kCodeText = 115;   // 's'

// Degrees into radians wrapped into (-pi, pi].
float LandmarkAngle(float fDegrees) {
    const float a = fDegrees * kDegreesToRadians;
    float r = a - kTwoPi * std::floor(a / kTwoPi);
    if (r > kPi) r -= kTwoPi;
    if (!std::isfinite(a) || (r > -kPi && r <= kPi)) return r;
    // A huge angle loses the turn in float steps: wrap it exactly in double.
    double d = std::fmod(static_cast<double>(a), static_cast<double>(kTwoPi));
    if (d > static_cast<double>(kPi)) d -= static_cast<double>(kTwoPi);
    if (d <= -static_cast<double>(kPi)) d += static_cast<double>(kTwoPi);
    r = static_cast<float>(d);
    return r > -kPi ? r : kPi;
}

// The entity of a placed record from its class (loaded from the default folders, its
// effects preloaded); null when the class gives none.
CEntity* CreatePlacedEntity(const char* szName, const char* szClass) {
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    const CRntString sClass(szClass);
    pClasses->LoadCharClass(sClass, CRntString(""));
    CCharClass* pClass = pClasses->FindCharClass(sClass);
    if (pClass == nullptr) {
        LOG_WARN("world", "logic file: entity '%s' is left out: its class '%s' (\"%s\") did not load", szName, szClass,
                 CCharClassManager::FindClassPath(sClass).CStr());
        return nullptr;
    }
    pClass->PreloadEffects(1, true);
    CEntity* pEntity = pClasses->CreateEntityFromClass(true, CRntString(szName), pClass, false, true, false);
    if (pEntity == nullptr) LOG_DEBUG("world", "logic file: class '%s' made no entity '%s'", szClass, szName);
    return pEntity;
}

// The class's player animation sets join the game manager's list.
void AddPlayerAnimSets(const char* szClass) {
    CGameManager::Get().AddPlayerAnimSetsToLoad(CCharClassManager::GetInstance()->FindCharClass(CRntString(szClass)));
}

bool ReadVector(CLevelRecordReader& reader, CVector3D& v) {
    float af[3];
    if (!reader.ReadFloats(af, 3)) return false;
    v = CVector3D(af[0], af[1], af[2]);
    return true;
}

bool ReadLandmarks(CLevelRecordReader& reader, CScenario& scenario) {
    int32_t iCount = 0;
    if (!reader.ReadCount(kMinLandmarkSize, "landmarks", iCount)) return false;
    for (int32_t i = 0; i < iCount; ++i) {
        char acName[CRntFile::kTextFieldSize] = {};
        CVector3D vPosition, vDegrees;
        if (!reader.ReadText(acName) || !ReadVector(reader, vPosition) || !ReadVector(reader, vDegrees)) {
            reader.ReportCut("landmark", i);
            return false;
        }
        SLandmark* pLandmark = base::mem::New<SLandmark>(base::mem::E_ALLOC_LOGIC);
        if (pLandmark == nullptr) return false;  // no memory: the read fails
        pLandmark->m_sName = acName;
        pLandmark->m_vPosition = vPosition;
        pLandmark->m_vRotation =
            CVector3D(LandmarkAngle(vDegrees.x), LandmarkAngle(vDegrees.y), LandmarkAngle(vDegrees.z));
        if (!scenario.AddLandmark(pLandmark)) {
            base::mem::Delete(pLandmark);
            return false;
        }
    }
    return true;
}

// One path's sub-paths into the path; false when the data ends inside them.
bool ReadSubPaths(CLevelRecordReader& reader, SLogicPath& path, int32_t iSubPaths) {
    for (int32_t i = 0; i < iSubPaths; ++i) {
        int32_t iNodes = 0;
        if (!reader.ReadCount(kNodeSize, "path nodes", iNodes)) return false;
        SLogicSubPath* pSubPath = base::mem::New<SLogicSubPath>(base::mem::E_ALLOC_LOGIC);
        if (pSubPath == nullptr) return false;  // no memory: the read fails
        path.m_SubPaths[uint32_t(i)] = pSubPath;
        if (!pSubPath->m_Nodes.Resize(uint32_t(iNodes))) return false;
        for (int32_t j = 0; j < iNodes; ++j) {
            if (!ReadVector(reader, pSubPath->m_Nodes[uint32_t(j)].m_vPoint)) return false;
        }
    }
    return true;
}

bool ReadPaths(CLevelRecordReader& reader, CScenario& scenario) {
    int32_t iCount = 0;
    if (!reader.ReadCount(kMinPathSize, "logic paths", iCount)) return false;
    for (int32_t i = 0; i < iCount; ++i) {
        char acName[CRntFile::kTextFieldSize] = {};
        int32_t iSubPaths = 0;
        if (!reader.ReadText(acName) || !reader.ReadCount(kSubPathSize, "sub-paths", iSubPaths)) {
            reader.ReportCut("logic path", i);
            return false;
        }
        SLogicPath* pPath = base::mem::New<SLogicPath>(base::mem::E_ALLOC_LOGIC);
        if (pPath == nullptr) return false;  // no memory: the read fails
        pPath->m_sName = acName;
        // One zeroed slot per sub-path.
        if (!pPath->m_SubPaths.Resize(uint32_t(iSubPaths)) || !ReadSubPaths(reader, *pPath, iSubPaths)) {
            reader.ReportCut("logic path", i);
            base::mem::Delete(pPath);
            return false;
        }
        if (!scenario.AddLogicPath(pPath)) {
            base::mem::Delete(pPath);
            return false;
        }
    }
    return true;
}

// The camera values after the name; false at the first field the data does not hold
// (the fields not read keep their defaults).
bool ReadCameraParams(CLevelRecordReader& reader, SLogicCamera::SParams& p) {
    char acController[CRntFile::kTextFieldSize] = {};
    if (!(ReadVector(reader, p.m_vPosition) && ReadVector(reader, p.m_vTarget) && reader.ReadFloat(p.m_fSwitchValue) &&
          reader.ReadBool(p.m_bFixed) && reader.ReadFloat(p.m_fExtraZDistance) &&
          reader.ReadFloat(p.m_fHorizontalOffset) && reader.ReadFloat(p.m_fVerticalOffset) &&
          reader.ReadFloat(p.m_fHorizontalPOVOffset) && reader.ReadFloat(p.m_fVerticalPOVOffset) &&
          reader.ReadBool(p.m_bRelativeToDirection) && reader.ReadFloat(p.m_fParamsBlend) &&
          reader.ReadFloat(p.m_fDefaultBlend) && reader.ReadFloat(p.m_fSafeZoneX) &&
          reader.ReadFloat(p.m_fSafeZoneY))) {
        return false;
    }
    if (!reader.ReadText(acController)) return false;
    p.m_sController = acController;
    return reader.ReadFloat(p.m_fTrackLookAngleX) && reader.ReadFloat(p.m_fTrackLookAngleY) &&
           reader.ReadBool(p.m_bLookDownOnJump);
}

// Cameras; bAborted is set when the abort flag stopped the reading.
bool ReadCameras(CLevelRecordReader& reader, CScenario& scenario, bool& bAborted) {
    int32_t iCount = 0;
    if (!reader.ReadCount(kMinCameraSize, "logic cameras", iCount)) return false;
    for (int32_t i = 0; i < iCount; ++i) {
        char acName[CRntFile::kTextFieldSize] = {};
        if (!reader.ReadText(acName)) {
            reader.ReportCut("logic camera", i);
            return false;
        }
        SLogicCamera::SParams params;
        const bool bComplete = ReadCameraParams(reader, params);
        SLogicCamera* pCamera = base::mem::New<SLogicCamera>(base::mem::E_ALLOC_LOGIC, CRntString(acName));
        if (pCamera == nullptr) return false;  // no memory: the read fails
        pCamera->SetScenarioParams(params);
        if (!scenario.AddLogicCamera(pCamera)) {
            base::mem::Delete(pCamera);
            return false;
        }
        if (!bComplete) {
            reader.ReportCut("logic camera", i);
            return false;
        }
        if (CGameManager::IsLoadAborted()) {
            bAborted = true;
            return true;
        }
    }
    return true;
}

// The value of one message parameter, appended to the stream in the same form;
// a code outside the four reads nothing more.
bool CopyParameter(CLevelRecordReader& reader, int32_t iCode, CRntFile& out) {
    switch (iCode) {
        case kCodeByte: {
            uint8_t uValue = 0;
            if (!reader.ReadByte(uValue)) return false;
            out.WriteFormat("b", int(uValue));
            return true;
        }
        case kCodeFloat: {
            float fValue = 0.0f;
            if (!reader.ReadFloat(fValue)) return false;
            out.WriteFormat("f", double(fValue));
            return true;
        }
        case kCodeInt: {
            int32_t iValue = 0;
            if (!reader.ReadInt(iValue)) return false;
            out.WriteFormat("i", iValue);
            return true;
        }
        case kCodeText: {
            char acText[CRntFile::kTextFieldSize] = {};
            if (!reader.ReadText(acText)) return false;
            out.WriteFormat("s", static_cast<const char*>(acText));
            return true;
        }
        default: return true;
    }
}

// The record's messages; each is sent to the entity (null: read and dropped).
bool ReadMessages(CLevelRecordReader& reader, CEntity* pEntity) {
    int32_t iCount = 0;
    if (!reader.ReadCount(kMinMessageSize, "messages", iCount)) return false;
    for (int32_t i = 0; i < iCount; ++i) {
        char acKey[CRntFile::kTextFieldSize] = {};
        char acName[CRntFile::kTextFieldSize] = {};
        int32_t iParameters = 0;
        if (!reader.ReadText(acKey) || !reader.ReadText(acName) ||
            !reader.ReadCount(kMinParameterSize, "message parameters", iParameters)) {
            return false;
        }
        SComponentMessage message(CRntString(acKey), CRntString(acName), E_MESSAGE_SET);
        for (int32_t j = 0; j < iParameters; ++j) {
            int32_t iCode = 0;
            if (!reader.ReadInt(iCode) || !CopyParameter(reader, iCode, message.m_Parameters)) return false;
        }
        message.m_Parameters.Seek(0, 0);
        if (pEntity != nullptr) pEntity->SendMessage(message);
    }
    return true;
}

// Sections whose entities skip the game manager's entity update (0-based).
bool IsNoUpdateSection(int32_t iSection) { return iSection == 5 || iSection == 6 || iSection == 8; }

}  // namespace

CEntity* ReadLogicEntity(CRntFile& file, CScenario& scenario, bool& bComplete) {
    CLevelRecordReader reader(file, "logic file");
    bComplete = false;
    char acName[CRntFile::kTextFieldSize] = {};
    char acClass[CRntFile::kTextFieldSize] = {};
    if (!reader.ReadText(acName) || !reader.ReadText(acClass)) return nullptr;
    CEntity* pEntity = CreatePlacedEntity(acName, acClass);
    CVector3D vPosition, vDegrees;
    if (!ReadVector(reader, vPosition) || !ReadVector(reader, vDegrees)) {
        // The entity is made but not placed: the game manager releases it with the level.
        return pEntity;
    }
    if (pEntity != nullptr) {
        const CVector3D vRadians = vDegrees * kDegreesToRadians;
        pEntity->SetPosition(false, vPosition);
        pEntity->SetDirection(base::math::WrapAngles(vRadians));
        engine::items::IPlaceableItem* pModel =
            CModelUpdaterComponent::GetModelOf(pEntity->GetCachedComponent(E_CACHED_MODEL_UPDATER));
        if (pModel != nullptr) {
            pModel->SetPosition(vPosition);
            pModel->SetRotation(vRadians);
        }
        scenario.AddEntity(pEntity);
    }
    // A class that gives no entity: the messages are read and dropped.
    if (!ReadMessages(reader, pEntity)) return pEntity;
    bComplete = true;
    if (pEntity == nullptr) return nullptr;  // the class gave none (logged)
    if (!scenario.GetAnimSetExclusions().Contains(CRntString(acClass))) AddPlayerAnimSets(acClass);
    pEntity->PreBeginPlay();
    return pEntity;
}

bool ReadLogicData(CRntFile& file, CScenario& scenario) {
    if (file.GetData() == nullptr || file.GetSize() <= kHeaderSize) return true;
    if (!file.Seek(int32_t(kHeaderSize), 0)) return false;
    CLevelRecordReader reader(file, "logic file");
    if (!reader.ReadFloats(scenario.GetLogicHeader(), 4)) {
        reader.ReportCut("logic header", 0);
        return false;
    }
    if (!ReadLandmarks(reader, scenario) || !ReadPaths(reader, scenario)) return false;
    if (CGameManager::IsLoadAborted()) return true;
    bool bAborted = false;
    if (!ReadCameras(reader, scenario, bAborted)) return false;
    if (bAborted) return true;

    for (int32_t iSection = 0; iSection < kLogicEntitySections; ++iSection) {
        int32_t iCount = 0;
        if (!reader.ReadCount(kMinEntitySize, "placed entities", iCount)) return false;
        // Sections 1 to 5 test the abort flag after each record, section 8 never,
        // the others before each record.
        const bool bTestAfter = iSection < 5;
        const bool bTestBefore = iSection >= 5 && iSection != 7;
        for (int32_t i = 0; i < iCount; ++i) {
            if (bTestBefore && CGameManager::IsLoadAborted()) return true;
            bool bComplete = false;
            CEntity* pEntity = ReadLogicEntity(file, scenario, bComplete);
            if (!bComplete) {
                reader.ReportCut("placed entity", i);
                return false;
            }
            if (pEntity != nullptr && IsNoUpdateSection(iSection)) pEntity->SetUpdatedElsewhere(true);
            if (bTestAfter && CGameManager::IsLoadAborted()) return true;
        }
    }
    return true;
}

bool ReadLogicFile(const char* szFileName) {
    PROJECT_ASSERT(szFileName != nullptr);
    // The level load makes the scenario before it reads the room's files.
    CScenario* pScenario = CGameManager::Get().GetScenario();
    PROJECT_ASSERT(pScenario != nullptr);
    CRntFile file;
    if (!file.Open(base::file::CPath(szFileName), CRntString("rb"))) return false;
    const bool bRead = ReadLogicData(file, *pScenario);
    if (!bRead) LOG_DEBUG("world", "logic file '%s' is damaged; reading stopped there", szFileName);
    file.Close();
    return bRead;
}
