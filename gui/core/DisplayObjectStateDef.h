// CDisplayObjectStateDef: a named state of a skin item type and the animation
// played when an object enters it (owned, made with its first track).
#pragma once

#include "base/global/RntString.h"

namespace GUI {

class CDisplayObjectAnimationDef;

class CDisplayObjectStateDef {
public:
    explicit CDisplayObjectStateDef(const base::global::CRntString& sName);
    ~CDisplayObjectStateDef();
    CDisplayObjectStateDef(const CDisplayObjectStateDef&) = delete;
    CDisplayObjectStateDef& operator=(const CDisplayObjectStateDef&) = delete;

    const base::global::CRntString& GetName() const { return m_sName; }
    // Null until the first track.
    CDisplayObjectAnimationDef* GetOnEnterAnimation() const { return m_pOnEnter; }
    // The on-enter animation, made (named after the state) when missing.
    CDisplayObjectAnimationDef* GetOrCreateOnEnterAnimation();

private:
    base::global::CRntString m_sName;
    CDisplayObjectAnimationDef* m_pOnEnter = nullptr;
};

}  // namespace GUI
