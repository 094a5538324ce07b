// CMorvanePastModelUpdater: the past self's model updater. His sword trail,
// the mesh group "FX_Trail", shows while the current animation frame has a
// key on the event track "Show Morvane Sword Trail" and hides on the first
// frame without one; the group is touched only when that changes. Everything
// else is the model updater's. Main thread only.
#pragma once

#include "game/components/movement/model/ModelUpdaterComponent.h"

class CMorvanePastModelUpdater : public CModelUpdaterComponent {
    DECLARE_TYPE(CMorvanePastModelUpdater, CModelUpdaterComponent)

public:
    static constexpr const char* kTrailTrack = "Show Morvane Sword Trail";
    static constexpr const char* kTrailGroup = "FX_Trail";

    // The registered defaults; with a model the trail is hidden.
    void ApplyDefaults() override;
    // The base's, then the trail shown or hidden by the frame's track.
    void Update(float fElapsed) override;

    bool IsTrailShown() const { return m_bTrailShown; }

private:
    bool m_bTrailShown = false;
};
