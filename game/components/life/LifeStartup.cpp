// The life's script rows and the classes linked for creation by name.
#include "game/components/life/LifeStartup.h"

#include "game/components/life/AurecLifeComponent.h"
#include "game/components/life/BreathComponent.h"
#include "game/components/life/CharacterLifeComponent.h"
#include "game/components/life/CreatureLifeComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/FakeSuccubusLife.h"
#include "game/components/life/FriendlyKnightLife.h"
#include "game/components/life/IlvaroLifeComponent.h"
#include "game/components/life/ItemLifeComponent.h"
#include "game/components/life/LifeScriptRows.h"
#include "game/components/life/ReaverLife.h"
#include "game/components/life/SuccubusLife.h"
#include "game/components/life/ZombieCrawlerLife.h"
#include "game/components/life/items/ChickenPickableComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/life/items/PickableComponent.h"
#include "game/components/life/reactions/AIReactionComponent.h"
#include "game/components/life/reactions/AISuccubusReaction.h"
#include "game/components/life/reactions/HighVampireReaction.h"
#include "game/components/life/reactions/HunchbackBunchReactionComponent.h"
#include "game/components/life/reactions/IlvaroReactionComponent.h"
#include "game/components/life/reactions/ReaverReaction.h"

// Classes created only by name, referenced here so that the program links them.
extern const CType* const g_apLifeTypes[];
// Naming GetStaticType of each class makes this object file depend on the files that define them,
// so a linker taking them from a library cannot leave them out. The extern declaration above
// matters: a const array at namespace scope would otherwise have internal linkage, and an unused
// one could be dropped. The entries are results of calls, so GetStaticType must already work while
// the program's static objects are being set up. A new life class that is created only by name
// needs its include and an entry here.
const CType* const g_apLifeTypes[] = {CLifeComponent::GetStaticType(),
                                      CCharacterLifeComponent::GetStaticType(),
                                      CEnemyLifeComponent::GetStaticType(),
                                      CInventoryComponent::GetStaticType(),
                                      CPlayerLifeComponent::GetStaticType(),
                                      CIlvaroLifeComponent::GetStaticType(),
                                      CCreatureLifeComponent::GetStaticType(),
                                      CBreathComponent::GetStaticType(),
                                      CReaverLife::GetStaticType(),
                                      CSuccubusLife::GetStaticType(),
                                      CZombieCrawlerLife::GetStaticType(),
                                      CAIReactionComponent::GetStaticType(),
                                      CAISuccubusReaction::GetStaticType(),
                                      CHighVampireReaction::GetStaticType(),
                                      CHunchbackBunchReactionComponent::GetStaticType(),
                                      CReaverReaction::GetStaticType(),
                                      CIlvaroReactionComponent::GetStaticType(),
                                      CPickableComponent::GetStaticType(),
                                      CChickenPickableComponent::GetStaticType(),
                                      CFriendlyKnightLife::GetStaticType(),
                                      CFakeSuccubusLife::GetStaticType(),
                                      CItemLifeComponent::GetStaticType(),
                                      CAurecLifeComponent::GetStaticType()};

// Installs the script rows and nothing else: the type array does its work at link time and is not
// read here. Call it once before scripts use the life methods.
void StartLife() { RegisterLifeScriptRows(); }

// The counterpart of StartLife. The linked classes stay available, since only the script rows are
// taken out.
void StopLife() { UnregisterLifeScriptRows(); }
