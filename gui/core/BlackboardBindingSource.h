// CBlackboardBindingSource: a text property of a section of the game
// blackboard ("Blackboard:GAME->Title"); text bindings only.
#pragma once

#include "base/global/RntString.h"
#include "gui/core/BindingSource.h"

namespace GUI {

class CBlackboardBindingSource : public CBindingSource {
public:
    // "section->property"; false unless the binding's letter is 's' and the binding text has two parts.
    bool Init(CBinding* pBinding, const char* pszSpec) override;
    // The property read as a text (another type reads as ""); true when it changed.
    bool Poll() override;

    const base::global::CRntString& GetSectionName() const { return m_sSection; }
    const base::global::CRntString& GetPropertyName() const { return m_sProperty; }

private:
    bool m_bAccepted = false;
    base::global::CRntString m_sSection{""};
    base::global::CRntString m_sProperty{""};
};

}  // namespace GUI
