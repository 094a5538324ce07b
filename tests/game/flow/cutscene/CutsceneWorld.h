// The world of the cutscene tests: the character-class world with a scratch
// folder, cutscene files written by the cutscene writer, the animation
// component under "ANIMATION" (recording the steps of its updates) and a
// recording player link.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/flow/cutscene/ICutscenePlayerLink.h"
#include "tests/game/world/charclass/CharClassWorld.h"
#include "tools/cutscene/CutsceneSource.h"

// The animation component, recording every step given to its update; with
// m_NodeTransform set, that answers the node transforms of its actions.
class CTestAnimation : public CAnimationComponent {
    DECLARE_TYPE(CTestAnimation, CAnimationComponent)
public:
    using TNodeTransform = std::function<bool(const std::string& sAction, const std::string& sNode, float fTime,
                                              base::math::CMatrix4x4& mOut)>;
    void Update(float fElapsed) override;
    bool GetActionNodeTransform(const base::global::CRntString& sAction, base::global::CStrId idNode, float fTime,
                                base::math::CMatrix4x4& mOut, base::math::CVector3D& vPosition) const override;

    std::vector<float> m_Steps;
    TNodeTransform m_NodeTransform;
};

// Records what the cutscene tells its player.
class CTestPlayerLink : public ICutscenePlayerLink {
public:
    bool IsViewerMode() const override { return m_bViewer; }
    void OnNextCutscene(const base::global::CRntString& sNext) override { m_Next.push_back(sNext.CStr()); }
    void StoreCameraView(const base::math::CVector3D&, const base::math::CVector3D&, float) override { ++m_iViews; }
    void RemoveProjectiles() override { ++m_iProjectileRemovals; }

    bool m_bViewer = false;
    std::vector<std::string> m_Next;
    int32_t m_iViews = 0;
    int32_t m_iProjectileRemovals = 0;
};

class CutsceneWorld : public CharClassWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a class file at the path from its source (an "ANIMATION" component added).
    void PutActorClass(const std::string& sPath, const std::string& sName, const std::string& sBody = "");
    // Writes the cutscene file of the source at the path.
    void PutCutscene(const std::string& sPath, const tools::cutscene::SCutsceneSource& source);
    // As PutCutscene from source text.
    void PutCutsceneText(const std::string& sPath, const std::string& sText);
    // Loads a new cutscene (deleted at the end of the case).
    CCutscene* Load(const std::string& sPath);
    // The animation component of an entity, or null.
    static CTestAnimation* Anim(CEntity* pEntity);
    // The main actor's animation component.
    static CTestAnimation* MainAnim(const CCutscene& cutscene);

    CTestPlayerLink m_Link;
    std::vector<CCutscene*> m_Cutscenes;
};
