// CEnemyDef_FlyingBook: tuning, range and preset of the plain flying book.
#include "game/components/enemies/books/EnemyDef_FlyingBook.h"

#include "game/components/enemies/books/FlyingBookSupport.h"

DEFINE_TYPE(CEnemyDef_FlyingBook) {}

void CEnemyDef_FlyingBook::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    flying_book::ApplyBookDefaults(*this, "CAIFlyingBookChaseState");
}

void CEnemyDef_FlyingBook::GetDistanceRange(int32_t /*iRank*/, int32_t /*iSide*/, int32_t /*iListIndex*/,
                                            float /*fBase*/, CEntity* /*pEntity*/, float& fNear, float& fFar) {
    fNear = kNearDistance;
    fFar = kFarDistance;
}

void CEnemyDef_FlyingBook::BuildPresets() { flying_book::BuildBookPreset(*this); }

void CEnemyDef_FlyingBook::BuildAttackTable() {}
