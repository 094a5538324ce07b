// CReaverAIComponent: the reaver's "AI". It behaves as every AI component; its
// own class lets other code tell the reaver's AI apart.
#pragma once

#include "game/components/ai/component/AIComponent.h"

class CReaverAIComponent : public CAIComponent {
    DECLARE_TYPE(CReaverAIComponent, CAIComponent)
};
