// ICutscenePlayerLink: what a playing cutscene asks of the cutscene player that
// owns it. The player installs its own (CCutscene::SetPlayerLink); without one
// the cutscene runs as if no player were there (not in viewer mode, nothing kept).
#pragma once

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class ICutscenePlayerLink {
public:
    virtual ~ICutscenePlayerLink() = default;
    // Viewer mode: the start and end callbacks are not called.
    virtual bool IsViewerMode() const = 0;
    // The cutscene reached its end: the name of the next one (may be empty), which the player prepares.
    virtual void OnNextCutscene(const base::global::CRntString& sNext) = 0;
    // The game camera's view during the last step ("GetLastCutsceneCamera*").
    virtual void StoreCameraView(const base::math::CVector3D& vPosition, const base::math::CVector3D& vDirection,
                                 float fFov) = 0;
    // Removes the short-lived projectile entities of the level (at the start).
    virtual void RemoveProjectiles() = 0;
};
