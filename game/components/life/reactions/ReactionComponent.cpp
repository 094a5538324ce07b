// CReactionComponent: registry membership.
#include "game/components/life/reactions/ReactionComponent.h"

#include "game/components/life/reactions/ReactionRegistry.h"

// Keeps the registry in step with the component's life; repeated calls do no harm, because an
// entry is listed once and removing an absent one does nothing.
DEFINE_TYPE_NO_FACTORY(CReactionComponent) {}

// The registry holds plain pointers, so an entry left behind would dangle.
CReactionComponent::~CReactionComponent() { CReactionRegistry::Remove(this); }

bool CReactionComponent::Initialize() {
    CReactionRegistry::Add(this);
    return CComponent::Initialize();
}

void CReactionComponent::SetEnabled(bool bEnabled) {
    m_bEnabled = bEnabled;
    if (bEnabled) {
        CReactionRegistry::Add(this);
    } else {
        CReactionRegistry::Remove(this);
    }
}

bool CReactionComponent::IsReacting() { return false; }
