// CValueAnimNode: a stored pose ("value") written over the entries of the
// output it also holds. A stored matrix whose element 15 is not 1 carries a
// rotation only: the output entry keeps its translation.
#pragma once

#include "engine/render/anim/AnimNodeBase.h"

namespace engine::render::anim {

template <class TPose>
class CValueAnimNode : public CAnimNodeBase<TPose> {
public:
    explicit CValueAnimNode(const base::global::CStrId& name);

    void Evaluate(TPose& out) override;
    // "value": copies the stored pose into the TPose at pDestination.
    bool GetObject(const base::global::CStrId& name, void* pDestination) override;
    // "value": copies the given TPose in.
    bool SetObject(const base::global::CStrId& name, const void* pValue) override;

    const TPose& GetPose() const { return m_pose; }

private:
    TPose m_pose;
};

}  // namespace engine::render::anim
