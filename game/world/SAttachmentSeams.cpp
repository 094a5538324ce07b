/*
 * Defines the program's one shared table, whose only entry starts null.
 */
#include "game/world/SAttachmentSeams.h"

SAttachmentSeams g_AttachmentSeams;
