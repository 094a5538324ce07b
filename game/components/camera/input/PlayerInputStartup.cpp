// The input component's script rows and the reaction classes linked for creation by name.
#include "game/components/camera/input/PlayerInputStartup.h"

#include "game/components/camera/input/InputScriptRows.h"
#include "game/components/life/reactions/AurecReactionComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"

// Classes created only by name, referenced here so that the program links them.
extern const CType* const g_apPlayerInputTypes[];
const CType* const g_apPlayerInputTypes[] = {CPlayerReactionComponent::GetStaticType(),
                                             CAurecReactionComponent::GetStaticType()};

void StartPlayerInput() { RegisterInputScriptRows(); }

void StopPlayerInput() { UnregisterInputScriptRows(); }
