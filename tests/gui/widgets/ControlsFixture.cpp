// The test row renderer's type record.
#include "ControlsFixture.h"

namespace controls_test {

DEFINE_TYPE(CTestRowRenderer) {}

}  // namespace controls_test
