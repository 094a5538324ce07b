// CEnemyDef_FlyingBookProtective: tuning, range and preset of the protective flying book.
#include "game/components/enemies/books/EnemyDef_FlyingBookProtective.h"

#include "game/components/enemies/books/FlyingBookSupport.h"

// Defines the protective book by the shared book helpers, applied over the base defaults so that
// the book's values win. The distance range ignores its arguments, and the attack table stays
// empty.
DEFINE_TYPE(CEnemyDef_FlyingBookProtective) {}

void CEnemyDef_FlyingBookProtective::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    // The chase state is given by its class name, so renaming that class means changing this text
    // too.
    flying_book::ApplyBookDefaults(*this, "CAIFlyingBookProtectiveChaseState");
}

void CEnemyDef_FlyingBookProtective::GetDistanceRange(int32_t /*iRank*/, int32_t /*iSide*/, int32_t /*iListIndex*/,
                                                      float /*fBase*/, CEntity* /*pEntity*/, float& fNear,
                                                      float& fFar) {
    fNear = kNearDistance;
    fFar = kFarDistance;
}

void CEnemyDef_FlyingBookProtective::BuildPresets() { flying_book::BuildBookPreset(*this); }

void CEnemyDef_FlyingBookProtective::BuildAttackTable() {}
