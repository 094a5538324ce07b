// The Quillane classes that scripts and character classes create by name:
// linked in at start-up so that they register.
#pragma once

// Links her definition, her AI component and her states.
void LinkQuillaneClasses();
