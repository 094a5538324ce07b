#include "gui/widgets/Model3D.h"
namespace GUI {
DEFINE_TYPE(CModel3D) {}
}  // namespace GUI
