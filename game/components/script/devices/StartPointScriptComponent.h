// CStartPointScriptComponent: the script component of start points. Its
// presence lets the start point call its scenario function when the player
// arrives; scripts replace that function through "OnTeleport" (a message to
// "STARTPOINT"). Main thread only.
#pragma once

#include "game/components/script/ScriptComponent.h"

class CStartPointScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CStartPointScriptComponent, CScriptComponent)

public:
    CStartPointScriptComponent() = default;
    ~CStartPointScriptComponent() override;

    // The write of "OnTeleport"; the rest to the base.
    bool AccessStringProperty(const char* pName, base::global::CRntString& sValue, bool bSet) override;
};
