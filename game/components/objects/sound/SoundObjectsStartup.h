// The sound-object classes entities are given by name (emitters, area sounds):
// linked in at start-up so that they register.
#pragma once

// Links the positional-sound and area-sound classes.
void LinkSoundObjectClasses();
