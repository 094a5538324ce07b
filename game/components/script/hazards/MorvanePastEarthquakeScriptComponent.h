// CMorvanePastEarthquakeScriptComponent: the script component of the past
// lord's earthquake. The script component plus "TryToDamage", which runs the
// earthquake's damage test when the boss script chooses. Caches the
// "MORVANE_PAST_EARTHQUAKE" component by a weak reference. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/script/ScriptComponent.h"

class CMorvanePastEarthquake;

class CMorvanePastEarthquakeScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CMorvanePastEarthquakeScriptComponent, CScriptComponent)

public:
    CMorvanePastEarthquakeScriptComponent() = default;
    ~CMorvanePastEarthquakeScriptComponent() override;

    // The script component's binding, then the earthquake reference refreshed.
    bool BindSiblings() override;
    // This class's table, then the script component's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // The earthquake component, or null.
    CMorvanePastEarthquake* GetEarthquake() const;

private:
    base::global::CWeakPtr<CTypedObject> m_Earthquake;
};
