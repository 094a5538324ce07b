// CItemRenderer: the base of a list's rows, a container that shows one entry
// of a data set and is given another as the list scrolls. Has no factory:
// lists make the concrete renderer classes by name.
#pragma once

#include <cstdint>

#include "gui/core/DisplayObjectContainer.h"

namespace GUI {

class IDataSet;

class CItemRenderer : public CDisplayObjectContainer {
    DECLARE_TYPE(CItemRenderer, CDisplayObjectContainer)
public:
    CItemRenderer() = default;
    ~CItemRenderer() override = default;

    // Shows the entry of the data set at the index; a null set or an index
    // outside its entries shows an empty row.
    virtual void SetData(IDataSet* pDataSet, int32_t iIndex) = 0;
};

}  // namespace GUI
