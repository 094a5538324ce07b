// The entity-collision queries other systems ask (spawn points, AI, grabbing,
// the player's movement) and the push-outs of an entity standing in others.
// The queries consider the entities of the current scenario with an enabled
// entity collision and a movement that is neither a ghost nor frozen (the
// spawn-area test skips those two tests); the other capsules are centred on
// their entities' positions.
#pragma once

#include "base/math/Vector3D.h"

class CEntity;
class CEntityCollisionComponent;

// True when the entity's capsule centred at the point overlaps another colliding entity.
bool IsCollidingWithAnyEntity(CEntity& entity, const base::math::CVector3D& vCentre);
// True when a capsule of that size overlaps a colliding entity.
bool IsSpawnAreaOccupied(const base::math::CVector3D& vCentre, float fHalfHeight, float fRadius);
// The overlapping entity nearest to the centre, or null.
CEntity* FindNearestEntityOverlapping(const base::math::CVector3D& vCentre, float fHalfHeight, float fRadius);
// The nearest entity overlapping a capsule marched from start to end in steps of 0.6 radius,
// or null. A radius not above 0 tests the start and the end only.
CEntity* FindEntityAlongSegment(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd,
                                float fHalfHeight, float fRadius);
// Pushes the first entity the player overlaps at the candidate out of the player (the player
// stays). True when nothing overlaps or the push moved the entity less than 200; a failed or
// longer push is undone and gives false. False unless the component's entity is the player.
bool SeparatePlayerFromEntities(const base::math::CVector3D& vCandidate, CEntityCollisionComponent& component);
// As SeparatePlayerFromEntities for any entity, forced, skipping grabbing entities, with a limit of 100.
bool SeparateFromEntities(CEntityCollisionComponent& component, const base::math::CVector3D& vPosition);
// Moves the entity there and eases its visual toward it (position speed 15, ease for 0.5 s).
void PlaceEntitySmoothly(CEntity& entity, const base::math::CVector3D& vPosition);
