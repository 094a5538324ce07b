// CFocusList: the GUI manager's focusable display objects, in focus order.
// A list of plain pointers (not owning) that can insert before a node.
#pragma once

#include "base/global/RntDList.h"

namespace GUI {

class CDisplayObject;

class CFocusList : public base::global::CRntDList<CDisplayObject*> {
public:
    // Inserts the object before the node (at the end for null).
    SNode* InsertBefore(CDisplayObject* pObject, SNode* pNext) {
        SNode* pNode = NewNode(pObject);
        if (pNode != nullptr) LinkBefore(pNode, pNext);
        return pNode;
    }
};

}  // namespace GUI
