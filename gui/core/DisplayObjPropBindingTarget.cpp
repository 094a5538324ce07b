// Binding values delivered to display-object properties.
#include "gui/core/DisplayObjPropBindingTarget.h"

#include "game/core/types/Props.h"
#include "gui/core/Binding.h"
#include "gui/core/BindingValue.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectContainer.h"

using base::global::CRntString;

namespace GUI {

bool CDisplayObjPropBindingTarget::Init(CBinding* pBinding, const char* pszSpec) {
    CBindingTarget::Init(pBinding, pszSpec);
    base::global::CRntVector<CRntString> parts;
    SplitBindingSpec(pszSpec, "->", parts);
    if (parts.GetCount() != 2) return false;
    m_sPath = parts[0];
    m_sProperty = parts[1];
    // Set only once both parts are known; until then SetValue ignores what it is given.
    m_bAccepted = true;
    // The lookup may find nothing here and Init still succeeds, because SetValue repeats it.
    m_object = CDisplayObjectRef(FindObject());
    return true;
}

CDisplayObject* CDisplayObjPropBindingTarget::FindObject() const {
    // Tools and tests may bind before the GUI manager exists.
    const CGUIManager* pGUI = CGUIManager::GetInstancePtr();
    CDisplayObjectContainer* pRoot = pGUI != nullptr ? pGUI->GetRoot() : nullptr;
    if (pRoot == nullptr) return nullptr;  // no GUI manager, or not started
    if (m_sPath == "[Root]") return pRoot;
    return pRoot->FindDescendant(m_sPath);
}

void CDisplayObjPropBindingTarget::SetValue(base::file::CRntFile& value) {
    if (!m_bAccepted) return;
    CDisplayObject* pObject = m_object.Get();
    // The reference is empty when the object was never found or has since gone; searching by path
    // again picks up an object created later under the same path.
    if (pObject == nullptr) {
        pObject = FindObject();
        m_object = CDisplayObjectRef(pObject);
    }
    // The value is dropped, not queued: ForceRefresh calls again only when the source reports a
    // new one.
    if (pObject == nullptr) return;  // the bound path names no object (yet)
    const char cLetter = m_pBinding->GetValueLetter();
    SBindingValue v;
    // A stream that does not hold a full value for the letter leaves the object untouched.
    if (!ReadBindingValue(value, cLetter, v)) return;
    // Built afresh for each call, so it holds just the bound property, typed by the letter:
    // "HUD.LifeBar->Value" with 'f' sets the float "Value".
    CProps props(base::mem::E_ALLOC_GUI, base::mem::E_ALLOC_GUI);
    switch (cLetter) {
        case 'b': props.SetBool(m_sProperty, v.m_bValue); break;
        case 'i': props.SetInt(m_sProperty, v.m_iValue); break;
        case 'f': props.SetFloat(m_sProperty, v.m_fValue); break;
        case 's': props.SetString(m_sProperty, v.m_szText); break;
        case 'v': props.SetVector(m_sProperty, v.m_vValue); break;
        // ReadBindingValue has already refused other letters, so no empty set reaches
        // ApplyProperties.
        default: return;
    }
    pObject->ApplyProperties(props);
}

}  // namespace GUI
