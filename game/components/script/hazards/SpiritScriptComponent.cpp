// CSpiritScriptComponent: the spirits' script component.
#include "game/components/script/hazards/SpiritScriptComponent.h"

DEFINE_TYPE(CSpiritScriptComponent) {}

CSpiritScriptComponent::~CSpiritScriptComponent() = default;
