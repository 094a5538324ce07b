// The GUI classes that scripts and definitions create by class name, linked at start-up.
#pragma once

// References every such class, so its type record is on the global type list.
void LinkGuiClasses();
