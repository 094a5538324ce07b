// The world of the cutscene tests.
#include "tests/game/flow/cutscene/CutsceneWorld.h"

#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "game/flow/SGameFlowSeams.h"
#include "game/world/charclass/CharClass.h"

using base::global::CRntString;

DEFINE_TYPE(CTestAnimation) {}

std::vector<bool> CutsceneWorld::s_Snaps;

void CTestAnimation::Update(float fElapsed) {
    m_Steps.push_back(fElapsed);
    if (m_bExternal) return;
    float fSpeed = 1.0f;
    if (const CCharClass* pClass = GetOwner()->GetCharClass<CCharClass>()) {
        float fValue = 0.0f;
        if (pClass->GetTrackFloat(m_sAction, CRntString("Anim Speed"), int32_t(m_fTime * 30.0f),
                                  CRntString("Speed Multiplier"), fValue)) {
            fSpeed = fValue;
        }
    }
    m_fTime += (m_bReversed ? -1.0f : 1.0f) * fSpeed * fElapsed;
}

CTestAnimation* CutsceneWorld::Anim(CEntity* pEntity) {
    return pEntity != nullptr ? static_cast<CTestAnimation*>(pEntity->GetComponentByName("TESTANIM")) : nullptr;
}

CTestAnimation* CutsceneWorld::MainAnim(const CCutscene& cutscene) {
    return cutscene.GetMainActor() != nullptr ? Anim(cutscene.GetMainActor()->m_pEntity) : nullptr;
}

void CutsceneWorld::SetUp() {
    CharClassWorld::SetUp();
    s_Snaps.clear();
    CCutscene::SetPlayerLink(&m_Link);
    g_GameFlowSeams.GetActionState = [](CEntity* pEntity, float& fTime, float& fDuration, bool& bReversed) {
        CTestAnimation* pAnim = Anim(pEntity);
        if (pAnim == nullptr) return false;
        fTime = pAnim->m_fTime;
        fDuration = pAnim->m_fDuration;
        bReversed = pAnim->m_bReversed;
        return true;
    };
    g_GameFlowSeams.GetCurrentActionName = [](CEntity* pEntity, CRntString& sName) {
        CTestAnimation* pAnim = Anim(pEntity);
        if (pAnim == nullptr) return false;
        sName = pAnim->m_sAction;
        return true;
    };
    g_GameFlowSeams.SetActionTime = [](CEntity* pEntity, float fTime, bool) {
        if (CTestAnimation* pAnim = Anim(pEntity)) pAnim->m_fTime = fTime;
    };
    g_GameFlowSeams.SetExternallyTimed = [](CEntity* pEntity, bool bExternal) {
        if (CTestAnimation* pAnim = Anim(pEntity)) pAnim->m_bExternal = bExternal;
    };
    g_GameFlowSeams.RestartCameraCtrls = [](CEntity*, bool bSnap) { s_Snaps.push_back(bSnap); };
}

void CutsceneWorld::TearDown() {
    for (CCutscene* pCutscene : m_Cutscenes) base::mem::Delete(pCutscene);
    m_Cutscenes.clear();
    CCutscene::SetPlayerLink(nullptr);
    g_GameFlowSeams = SGameFlowSeams();
    CharClassWorld::TearDown();
}

void CutsceneWorld::PutActorClass(const std::string& sPath, const std::string& sName, const std::string& sBody) {
    m_Files.PutClass(sPath, "class " + sName + "\ncomponent TESTANIM CTestAnimation 1 0\n" + sBody);
}

void CutsceneWorld::PutCutscene(const std::string& sPath, const tools::cutscene::SCutsceneSource& source) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(tools::cutscene::WriteCutsceneFile(source, &bytes, &error)) << error;
    m_Files.Put(sPath, bytes);
}

void CutsceneWorld::PutCutsceneText(const std::string& sPath, const std::string& sText) {
    tools::cutscene::SCutsceneSource source;
    std::string error;
    ASSERT_TRUE(tools::cutscene::ParseCutsceneSource(sText, &source, &error)) << error;
    PutCutscene(sPath, source);
}

CCutscene* CutsceneWorld::Load(const std::string& sPath) {
    CCutscene* pCutscene = base::mem::New<CCutscene>(base::mem::E_ALLOC_LOGIC);
    m_Cutscenes.push_back(pCutscene);
    pCutscene->Load(CRntString(sPath.c_str()));
    return pCutscene;
}
