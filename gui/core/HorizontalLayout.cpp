// CHorizontalLayout: its type record.
#include "gui/core/HorizontalLayout.h"

namespace GUI {

DEFINE_TYPE(CHorizontalLayout) {}

}  // namespace GUI
