// COssivarAIComponent: Ossivar's AI component. It resumes the fight in the
// stage the game blackboard saved ("OSSIVAR"/"stage": the combat camera, the
// stage's behaviour preset switched quietly and its hook called), and keeps
// the creatures his call brought, as the level script reports them through
// "OnOssivarSpawn", for the CALL state to wait on.
//
// The creatures are weak references (a destroyed one reads as gone); the list
// is owned. Main thread only.
#pragma once

#include "base/global/RntList.h"
#include "base/global/WeakPtr.h"
#include "game/components/ai/component/AIComponent.h"

class COssivarAIComponent : public CAIComponent {
    DECLARE_TYPE(COssivarAIComponent, CAIComponent)

public:
    using TCreatures = base::global::CRntList<base::global::CWeakPtr<CEntity>>;

    // The game blackboard's section and key of the saved stage.
    static constexpr const char* kStageSection = "OSSIVAR";
    static constexpr const char* kStageKey = "stage";

    COssivarAIComponent() = default;
    // Releases the creature list.
    ~COssivarAIComponent() override = default;

    // The component as Ossivar's AI component, or null (null included).
    static COssivarAIComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<COssivarAIComponent*>(pComponent) : nullptr;
    }

    // The base's BeginPlay, then the saved stage resumed (see the banner).
    void BeginPlay() override;
    // The base's methods first; then "OnOssivarSpawn" (none: nothing; "s": the named entity joins
    // the creatures when the game manager finds it), handled either way. Names and letters
    // compare case-sensitively.
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;

    // Whether a creature of the list exists with a life component that is not dead (creatures
    // without a life component never count).
    bool HasLiveCalledCreature() const;
    // Forgets every creature.
    void ClearCalledCreatures() { m_CalledCreatures.Clear(); }
    const TCreatures& GetCalledCreatures() const { return m_CalledCreatures; }

private:
    TCreatures m_CalledCreatures;
};
