/*
 * Holds the shared trigger table, whose entries all begin null.
 */
#include "game/components/camera/STriggerSeams.h"

STriggerSeams g_TriggerSeams;
