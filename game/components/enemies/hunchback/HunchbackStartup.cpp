// The hunchbacks' classes, linked at start-up.
#include "game/components/enemies/hunchback/HunchbackStartup.h"

#include "game/components/enemies/hunchback/AIHunchbackBunchChaseState.h"
#include "game/components/enemies/hunchback/AIHunchbackChaseState.h"
#include "game/components/enemies/hunchback/EnemyDef_Hunchback.h"
#include "game/components/enemies/hunchback/EnemyDef_HunchbackBunch.h"

void LinkHunchbackClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CEnemyDef_Hunchback::GetStaticType(), CEnemyDef_HunchbackBunch::GetStaticType(),
                               CAIHunchbackChaseState::GetStaticType(), CAIHunchbackBunchChaseState::GetStaticType()})
        s_pLinked = pType;
}
