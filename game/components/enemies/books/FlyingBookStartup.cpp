// The flying books' classes, linked at start-up.
#include "game/components/enemies/books/FlyingBookStartup.h"

#include "game/components/enemies/books/AIFlyingBookBerserkerChaseState.h"
#include "game/components/enemies/books/AIFlyingBookChaseState.h"
#include "game/components/enemies/books/AIFlyingBookProtectiveChaseState.h"
#include "game/components/enemies/books/EnemyDef_FlyingBook.h"
#include "game/components/enemies/books/EnemyDef_FlyingBookBerserker.h"
#include "game/components/enemies/books/EnemyDef_FlyingBookProtective.h"

// Refers to the static type of each book class, so that the linker keeps the files that define
// them and their types can register. It registers nothing itself, and the stored pointer is just a
// sink that each turn overwrites. A new book class created by name needs an entry in this list.
void LinkFlyingBookClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType :
         {CEnemyDef_FlyingBook::GetStaticType(), CEnemyDef_FlyingBookProtective::GetStaticType(),
          CEnemyDef_FlyingBookBerserker::GetStaticType(), CAIFlyingBookChaseState::GetStaticType(),
          CAIFlyingBookProtectiveChaseState::GetStaticType(), CAIFlyingBookBerserkerChaseState::GetStaticType()})
        s_pLinked = pType;
}
