// CTrailEffect: the handle of a ribbon drawn behind a moving thing through a grid of points (kind 0).
#pragma once

#include "base/math/Vector3D.h"
#include "engine/items/effects/IEffectBase.h"

namespace engine::scene::sceneItems {
class CSceneEffectTrail;
}

namespace engine::items::effect {

class CTrailEffect : public IEffectBase {
public:
    static constexpr int kKind = 0;
    // Makes its scene effect (tag 9); the kind stays 0.
    explicit CTrailEffect(uint32_t uId);
    ~CTrailEffect() override = default;

    // 4 rows of 5 columns.
    void InitGrid();
    // The bone of the cell; a name the model lacks changes nothing.
    void SetNodeName(const char* pName, int iRow, int iColumn);
    // The cell's world point; the next update rebuilds the grid.
    void SetPoint(const base::math::CVector3D& p, int iRow, int iColumn);
    // The row's anchor, which the bones of a row trail behind.
    void SetRowPoint(const base::math::CVector3D& p, int iRow);

    engine::scene::sceneItems::CSceneEffectTrail* GetTrail() const { return m_pScene; }

private:
    engine::scene::sceneItems::CSceneEffectTrail* m_pScene = nullptr;
};

}  // namespace engine::items::effect
