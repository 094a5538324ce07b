// Look-at tracks, procedural node moves and the script methods of the model updater.
#include <gtest/gtest.h>

#include "tests/game/components/movement/model/ModelTestWorld.h"

namespace {

class ModelTracksTest : public ModelWorld {};

}  // namespace
