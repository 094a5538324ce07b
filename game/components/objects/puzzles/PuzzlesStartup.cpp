// The puzzle classes created by name, linked at start-up.
#include "game/components/objects/puzzles/PuzzlesStartup.h"

#include "game/components/objects/puzzles/PuzzleBoxComponent.h"
#include "game/components/objects/puzzles/PuzzleRayComponent.h"
#include "game/components/objects/puzzles/TimerComponent.h"

void LinkPuzzleClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType :
         {CPuzzleBoxComponent::GetStaticType(), CPuzzleRayComponent::GetStaticType(), CTimerComponent::GetStaticType()})
        s_pLinked = pType;
}
