// CVerticalLayout: its type record.
#include "gui/core/VerticalLayout.h"

namespace GUI {

DEFINE_TYPE(CVerticalLayout) {}

}  // namespace GUI
