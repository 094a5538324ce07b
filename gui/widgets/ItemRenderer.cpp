// CItemRenderer: the type record of the list rows' base.
#include "gui/widgets/ItemRenderer.h"

namespace GUI {

DEFINE_TYPE_NO_FACTORY(CItemRenderer) {}

}  // namespace GUI
