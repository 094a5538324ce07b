// The building blocks of the scenario's magnetic fields: linking a magnetic
// polygon to those that share an edge with it, and flooding a field from one
// polygon through those links. CScenario::BuildMagneticFields runs both.
#pragma once

#include "base/global/RntList.h"
#include "game/world/scenario/Scenario.h"

class CScenarioPoly;

// Two corners closer than this (squared distance strictly below 1) count as shared.
constexpr float kSharedCornerSquaredDistance = 1.0f;

// Appends to the polygon's linked list every polygon of the magnetic list, in
// list order and once, that shares at least two corners with it (itself too).
void LinkAdjacentPolygons(const base::global::CRntList<CScenarioPoly*>& magnetic, CScenarioPoly& polygon);
// Adds the polygon and, through the links, every polygon connected to it that
// the field does not hold yet, growing the field's bounds by their corners.
void FloodMagneticField(CScenarioPoly& polygon, CScenario::SMagneticFieldInfo& field);
