// CProgressionDefinition: the reflected members of a progression item.
#include "game/flow/ProgressionDefinition.h"

DEFINE_TYPE(CProgressionDefinition) {
    TYPE_VAR(m_sItemID, 's', "");
    TYPE_VAR(m_fPX, 'f', 0.0f);
    TYPE_VAR(m_sText, 's', "");
}
