// CReaverAIComponent: the reaver's AI component type.
#include "game/components/enemies/reaver/ReaverAIComponent.h"

DEFINE_TYPE(CReaverAIComponent) {}
