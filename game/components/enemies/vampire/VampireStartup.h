// The vampires' and the flying scaven's definitions, created by name by
// scripts: linked in at start-up so that they register.
#pragma once

// Links the vampire, flying scaven, high vampire and air vampire definitions.
void LinkVampireClasses();
