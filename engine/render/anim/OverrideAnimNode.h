// COverrideAnimNode: every child in order writes into the same pose, so later
// children overwrite what earlier ones wrote.
#pragma once

#include "engine/render/anim/CompositeAnimNode.h"

namespace engine::render::anim {

template <class TPose>
class COverrideAnimNode : public CCompositeAnimNode<TPose> {
public:
    explicit COverrideAnimNode(const base::global::CStrId& name) : CCompositeAnimNode<TPose>(name, 0) {}

    void Evaluate(TPose& out) override {
        for (unsigned i = 0; i < this->GetChildCount(); ++i) this->GetChild(i)->Evaluate(out);
    }
};

}  // namespace engine::render::anim
