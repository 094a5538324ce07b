// The world of the cutscene tests.
#include "tests/game/flow/cutscene/CutsceneWorld.h"

#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "game/world/charclass/CharClass.h"

using base::global::CRntString;

DEFINE_TYPE(CTestAnimation) {}

void CTestAnimation::Update(float fElapsed) {
    m_Steps.push_back(fElapsed);
    CAnimationComponent::Update(fElapsed);
}

bool CTestAnimation::GetActionNodeTransform(const CRntString& sAction, base::global::CStrId idNode, float fTime,
                                            base::math::CMatrix4x4& mOut, base::math::CVector3D& vPosition) const {
    if (!m_NodeTransform) return CAnimationComponent::GetActionNodeTransform(sAction, idNode, fTime, mOut, vPosition);
    mOut.SetIdentity();
    if (!m_NodeTransform(sAction.CStr(), idNode.CStr(), fTime, mOut)) return false;
    vPosition = mOut.GetTranslation();
    return true;
}

CTestAnimation* CutsceneWorld::Anim(CEntity* pEntity) {
    CComponent* pComponent = pEntity != nullptr ? pEntity->GetCachedComponent(E_CACHED_ANIMATION) : nullptr;
    return CTypedObject::IsA(pComponent, CTestAnimation::GetStaticType()) ? static_cast<CTestAnimation*>(pComponent)
                                                                          : nullptr;
}

CTestAnimation* CutsceneWorld::MainAnim(const CCutscene& cutscene) {
    return cutscene.GetMainActor() != nullptr ? Anim(cutscene.GetMainActor()->m_pEntity) : nullptr;
}

void CutsceneWorld::SetUp() {
    CharClassWorld::SetUp();
    // The program's own wiring: the class manager gives new entities their actions.
    CCutscene::SetPlayerLink(&m_Link);
}

void CutsceneWorld::TearDown() {
    for (CCutscene* pCutscene : m_Cutscenes) base::mem::Delete(pCutscene);
    m_Cutscenes.clear();
    CCutscene::SetPlayerLink(nullptr);
    CharClassWorld::TearDown();
}

void CutsceneWorld::PutActorClass(const std::string& sPath, const std::string& sName, const std::string& sBody) {
    m_Files.PutClass(sPath, "class " + sName + "\ncomponent ANIMATION CTestAnimation 1 0\n" + sBody);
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
