// CBlendAnimNode: cross-fade between exactly two children by "blendfactor"
// (0: child 0, 1: child 1). At factor 1 only child 1 is evaluated.
#pragma once

#include "engine/render/anim/CompositeAnimNode.h"

namespace engine::render::anim {

template <class TPose>
class CBlendAnimNode : public CCompositeAnimNode<TPose> {
public:
    explicit CBlendAnimNode(const base::global::CStrId& name);

    // Nothing without exactly two children; else the entries of out that both
    // children's poses hold become their interpolation.
    void Evaluate(TPose& out) override;
    bool GetFloat(const base::global::CStrId& name, float& fOut) override;
    bool SetFloat(const base::global::CStrId& name, const float* pValue) override;

    float GetFactor() const { return m_fFactor; }

private:
    float m_fFactor = 0.0f;
    TPose m_first;
    TPose m_second;
};

}  // namespace engine::render::anim
