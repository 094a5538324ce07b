// A vertex declaration: the elements up to the end element.
#pragma once

#include <vector>

#include "platform/d3d9/Resource.h"

namespace d3d9 {

class IDirect3DVertexDeclaration9 : public IDirect3DResource9 {
public:
    IDirect3DVertexDeclaration9(IDirect3DDevice9* pDevice, const D3DVERTEXELEMENT9* pElements);

    // Copies the elements and the end element; with null data gives the count only.
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElements, UINT* pCount);
    const std::vector<D3DVERTEXELEMENT9>& GetElements() const { return m_elements; }

private:
    std::vector<D3DVERTEXELEMENT9> m_elements;
};

}  // namespace d3d9
