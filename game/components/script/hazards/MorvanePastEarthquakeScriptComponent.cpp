// CMorvanePastEarthquakeScriptComponent: the quake's damage test for the boss script.
#include "game/components/script/hazards/MorvanePastEarthquakeScriptComponent.h"

#include "base/log/Assert.h"
#include "game/components/objects/hazards/MorvanePastEarthquake.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/ScriptMethodTable.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

// Lets a script trigger the earthquake's damage test at a moment of its choosing. BindSiblings
// looks the earthquake up on the owner and keeps it by weak reference; TryToDamage resolves that
// reference at each call and does nothing when it is empty. Other method names pass from
// CallMethod to the base.
DEFINE_TYPE(CMorvanePastEarthquakeScriptComponent) {}

namespace {

using TRow = TScriptMethodRow<CMorvanePastEarthquakeScriptComponent>;

int TryToDamage(CMorvanePastEarthquakeScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    // The outcome of the test is not reported: the script gets no value back, whether or not an
    // earthquake was there.
    if (CMorvanePastEarthquake* pEarthquake = script.GetEarthquake()) pEarthquake->TryToDamage();
    return 0;
}

const TRow kRows[] = {
    {"TryToDamage", "", TryToDamage},
};

const TScriptMethodTable<CMorvanePastEarthquakeScriptComponent>& Table() {
    static const TScriptMethodTable<CMorvanePastEarthquakeScriptComponent> s_table(kRows,
                                                                                   sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

CMorvanePastEarthquakeScriptComponent::~CMorvanePastEarthquakeScriptComponent() { m_Earthquake.Reset(); }

bool CMorvanePastEarthquakeScriptComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const bool bResult = CScriptComponent::BindSiblings();
    CMorvanePastEarthquake* pEarthquake =
        CMorvanePastEarthquake::From(m_pOwner->GetComponent<CComponent>(CRntString("MORVANE_PAST_EARTHQUAKE")));
    // Assigned at every binding, even while the old reference is alive. When the lookup finds no
    // earthquake, null is assigned, so a stale one is not kept.
    m_Earthquake.Assign(pEarthquake != nullptr ? pEarthquake->GetWeakRefTarget() : nullptr);
    return bResult;
}

CMorvanePastEarthquake* CMorvanePastEarthquakeScriptComponent::GetEarthquake() const {
    return static_cast<CMorvanePastEarthquake*>(m_Earthquake.Get());
}

int CMorvanePastEarthquakeScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const int iAnswer = Table().Dispatch(*this, pName, pArgs, pState);
    // TryToDamage answers 0, which ends the call here; a negative answer means the base should try
    // the name.
    if (iAnswer >= 0) return iAnswer;
    return CScriptComponent::CallMethod(pName, pArgs, pState);
}
