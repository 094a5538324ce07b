// CSpiritScriptComponent: the script component of the spirits. It is the
// plain script component under a name of its own, so that character classes
// can name it. Main thread only.
#pragma once

#include "game/components/script/ScriptComponent.h"

class CSpiritScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CSpiritScriptComponent, CScriptComponent)

public:
    CSpiritScriptComponent() = default;
    ~CSpiritScriptComponent() override;
};
