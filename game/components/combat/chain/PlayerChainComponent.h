// CPlayerChainComponent: the player characters' whip. Shows the chain only
// while the current animation's "Draw Chain" track covers the frame (never on
// a range's first frame), takes the control points from the live skeleton
// while swinging or grabbing and from the current animation otherwise, and
// draws a ribbon trail behind the whip while the range's "Draw Trail" is set.
// The trail is a grid of four node columns by five time rows. Owns its trail;
// per frame at most 4 x 5 trail samples and no allocation. Main thread only.
#pragma once

#include <cstdint>

#include "game/components/combat/chain/ChainComponent.h"

class CPlayerChainComponent : public CChainComponent {
    DECLARE_TYPE(CPlayerChainComponent, CChainComponent)

public:
    // The trail grid: columns follow control nodes, rows go back in time.
    static constexpr int32_t kTrailColumns = 4;
    static constexpr int32_t kTrailRows = 5;
    // Seconds the trail spans unless the range says otherwise.
    static constexpr float kDefaultTrailTime = 0.1f;

    CPlayerChainComponent();
    // Destroys the trail through the engine.
    ~CPlayerChainComponent() override;

    // The chain's record, then the trail file name; builds the trail.
    void SetParams(base::file::CRntFile& params) override;
    // The pair of GetModelItem and GetTrailItem drawn by the "Draw Chain" range.
    void Update(float fElapsed) override;
    // The chain's, and switching off also hides the trail.
    void SetEnabled(bool bEnabled) override;
    // The render switch of the chain model and the trail.
    void SetVisible(bool bVisible) override;

    // The trail to draw this frame.
    virtual engine::items::effect::CTrailEffect* GetTrailItem();

    // The trail's grid and its twenty dummies "DC_Trail_<column>_<row>"; the trail hidden.
    static void BindTrailDummies(engine::items::effect::CTrailEffect* pTrail);
    // A trail of the file in the slot with the file's texture folder pushed
    // ("textures/" for a name without "/"), its dummies bound; null when the engine made none.
    static engine::items::effect::CTrailEffect* CreateTrail(const base::global::CRntString& sFileName, int32_t iSlot);

    // The chain's own trail, or null.
    engine::items::effect::CTrailEffect* GetTrail() const { return m_pTrail; }
    bool WasChainShownLastFrame() const { return m_bChainShownLastFrame; }

protected:
    // True when the control points come from the live skeleton this frame.
    bool UsesLiveSkeleton() const;

    engine::items::effect::CTrailEffect* m_pTrail = nullptr;  // owned
    bool m_bChainShownLastFrame = false;
};
