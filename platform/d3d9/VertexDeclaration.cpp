// Vertex declarations.
#include "platform/d3d9/VertexDeclaration.h"

namespace d3d9 {

// Copies the caller's vertex elements into a vector without the end element, and GetDeclaration
// adds that element back when it writes them out.
IDirect3DVertexDeclaration9::IDirect3DVertexDeclaration9(IDirect3DDevice9* pDevice, const D3DVERTEXELEMENT9* pElements)
    : IDirect3DResource9(pDevice, D3DPOOL_MANAGED, false) {
    // At most 64 elements before the end element are read.
    for (size_t i = 0; i < 64 && pElements[i].Stream != 0xFF; ++i) m_elements.push_back(pElements[i]);
}

HRESULT IDirect3DVertexDeclaration9::GetDeclaration(D3DVERTEXELEMENT9* pElements, UINT* pCount) {
    if (pCount == nullptr) return D3DERR_INVALIDCALL;
    *pCount = static_cast<UINT>(m_elements.size() + 1);
    // Callers can ask for the count first and then pass an array with that much room: 3 elements
    // need 4 entries, the last for the end element.
    if (pElements == nullptr) return D3D_OK;
    for (size_t i = 0; i < m_elements.size(); ++i) pElements[i] = m_elements[i];
    pElements[m_elements.size()] = D3DDECL_END();
    return D3D_OK;
}

}  // namespace d3d9
