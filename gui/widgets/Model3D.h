#pragma once
#include "gui/core/DisplayObject.h"
namespace GUI {
class CModel3D : public CDisplayObject {
    DECLARE_TYPE(CModel3D, CDisplayObject)
};
}  // namespace GUI
