// The null world of conditions, and the installed world.
#include "game/core/expression/NullExpressionWorld.h"

namespace {

// Keeps the world that conditions query: lookups go through GetExpressionWorld, which falls back
// to this static object while the pointer is null.
CNullExpressionWorld s_NullWorld;
IExpressionWorld* s_pWorld = nullptr;

}  // namespace

CEntity* CNullExpressionWorld::FindEntity(const base::global::CRntString&) { return nullptr; }

CEntity* CNullExpressionWorld::GetPlayer() { return nullptr; }

CEntity* CNullExpressionWorld::GetFirstInstanceOfCharClass(const base::global::CRntString&) { return nullptr; }

CBlackboard* CNullExpressionWorld::GetBlackboard() { return nullptr; }

CBlackboard* CNullExpressionWorld::GetVolatileBlackboard() { return nullptr; }

IExpressionWorld& GetExpressionWorld() { return s_pWorld != nullptr ? *s_pWorld : s_NullWorld; }

// Only the pointer is kept and nothing is deleted, so the caller must keep the world alive until
// another, or null, is installed.
void SetExpressionWorld(IExpressionWorld* pWorld) { s_pWorld = pWorld; }
