// CScriptComponent: the entity's script-visible properties by name.
#include "game/components/script/ScriptComponent.h"

bool CScriptComponent::AccessVectorProperty(const char*, float&, float&, float&, bool) { return false; }
bool CScriptComponent::AccessFloatProperty(const char*, float&, bool) { return false; }
bool CScriptComponent::AccessStringProperty(const char*, base::global::CRntString&, bool) { return false; }
bool CScriptComponent::AccessBoolProperty(const char*, bool&, bool) { return false; }
