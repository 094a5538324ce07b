// CSuccubusModelUpdater: the succubus boss's model updater ("MODELUPDATER").
// Only places its model (interpolated or entity values, turned by pi while the
// rotation is inverted, the shake on top): no node moves, no look-at tracks,
// never the model's synchronous step.
#pragma once

#include "game/components/movement/model/ModelUpdaterComponent.h"

class CSuccubusModelUpdater : public CModelUpdaterComponent {
    DECLARE_TYPE(CSuccubusModelUpdater, CModelUpdaterComponent)

public:
    CSuccubusModelUpdater() = default;
    ~CSuccubusModelUpdater() override = default;

    // Places the model; nothing else.
    void Update(float fElapsed) override;
};
