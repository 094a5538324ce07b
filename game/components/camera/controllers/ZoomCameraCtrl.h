// CZoomCameraCtrl ("ZOOM", priority 3): moves toward the camera target (or one
// node of its current animation) until it stands the given distance from it,
// for the given time, at the time scale it was started with; then it reports
// itself disabled and the camera passes on.
#pragma once

#include "base/global/RntString.h"
#include "game/components/camera/controllers/CameraCtrl.h"

class CZoomCameraCtrl : public CCameraCtrl {
    DECLARE_TYPE(CZoomCameraCtrl, CCameraCtrl)

public:
    static constexpr float kInterp = 8.0f;

    CZoomCameraCtrl();

    // The base's, then its own interpolation speed; finished cleared.
    void Activate(engine::items::camera::ICamera* pCamera) override;
    // The base's; the time scale saved by StartZoom given back at once.
    void Deactivate() override;
    void UpdateDesired() override;
    bool IsDisabled() const override { return m_bFinished; }

    // The zoom's values from the named entity (nothing for an unknown name): a distance of 0
    // is its radius; the game's time scale is saved and set at once.
    void StartZoom(const base::global::CRntString& sEntity, float fDuration, float fDistance,
                   const base::global::CRntString& sNode, float fTimeScale);

    float GetDuration() const { return m_fDuration; }
    float GetDistance() const { return m_fDistance; }
    const base::global::CRntString& GetNode() const { return m_sNode; }
    float GetSavedTimeScale() const { return m_fSavedTimeScale; }

private:
    base::global::CRntString m_sNode;
    float m_fDuration = 0.0f;
    float m_fDistance = 0.0f;
    float m_fSavedTimeScale = 1.0f;
    bool m_bFinished = false;
};
