// The classes of the vampire lord's past self, created by name by scripts and
// level data: linked in at start-up so that they register.
#pragma once

// Links the past self's definition and components.
void LinkMorvanePastClasses();
