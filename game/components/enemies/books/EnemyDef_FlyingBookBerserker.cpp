// CEnemyDef_FlyingBookBerserker: tuning, range and preset of the berserker flying book.
#include "game/components/enemies/books/EnemyDef_FlyingBookBerserker.h"

#include "game/components/enemies/books/FlyingBookSupport.h"

// Defines the berserker book by the helpers it shares with the other books. The base defaults run
// first, so that the book's own tuning has the last word. The distance range ignores its
// arguments, and the attack table stays empty.
DEFINE_TYPE(CEnemyDef_FlyingBookBerserker) {}

void CEnemyDef_FlyingBookBerserker::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    flying_book::ApplyBookDefaults(*this, "CAIFlyingBookBerserkerChaseState");
}

void CEnemyDef_FlyingBookBerserker::GetDistanceRange(int32_t /*iRank*/, int32_t /*iSide*/, int32_t /*iListIndex*/,
                                                     float /*fBase*/, CEntity* /*pEntity*/, float& fNear, float& fFar) {
    fNear = kNearDistance;
    fFar = kFarDistance;
}

void CEnemyDef_FlyingBookBerserker::BuildPresets() { flying_book::BuildBookPreset(*this); }

void CEnemyDef_FlyingBookBerserker::BuildAttackTable() {}
