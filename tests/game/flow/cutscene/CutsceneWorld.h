// The world of the cutscene tests: the character-class world with a scratch
// folder, cutscene files written by the cutscene writer, a stand-in animation
// component under "TESTANIM" that the cutscene reaches through its seams, a
// recording player link and the camera seams.
#pragma once

#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/flow/cutscene/ICutscenePlayerLink.h"
#include "tests/game/world/charclass/CharClassWorld.h"
#include "tools/cutscene/CutsceneSource.h"

// The current action of an entity: its time, duration and reversed flag. The
// update advances the time by the step at the class's "Anim Speed" unless the
// time is set from outside.
class CTestAnimation : public CComponent {
    DECLARE_TYPE(CTestAnimation, CComponent)
public:
    void Update(float fElapsed) override;

    base::global::CRntString m_sAction{"Take"};
    float m_fTime = 0.0f;
    float m_fDuration = 2.0f;
    bool m_bReversed = false;
    bool m_bExternal = false;
    // Every step given to Update.
    std::vector<float> m_Steps;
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

    // Writes a class file at the path from its source (a "TESTANIM" component added).
    void PutActorClass(const std::string& sPath, const std::string& sName, const std::string& sBody = "");
    // Writes the cutscene file of the source at the path.
    void PutCutscene(const std::string& sPath, const tools::cutscene::SCutsceneSource& source);
    // As PutCutscene from source text.
    void PutCutsceneText(const std::string& sPath, const std::string& sText);
    // Loads a new cutscene (deleted at the end of the case).
    CCutscene* Load(const std::string& sPath);
    // The stand-in animation of an entity, or null.
    static CTestAnimation* Anim(CEntity* pEntity);
    // The main actor's stand-in animation.
    static CTestAnimation* MainAnim(const CCutscene& cutscene);

    CTestPlayerLink m_Link;
    std::vector<CCutscene*> m_Cutscenes;
    // Snap flags given to RestartCameraCtrls.
    static std::vector<bool> s_Snaps;
};
