// The model item's missing operations, all empty.
#include "game/components/movement/model/SModelItemSeams.h"

SModelItemSeams g_ModelItemSeams;
