// The Direct3D 9 layer: every interface and call it offers.
#pragma once

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Direct3D9.h"
#include "platform/d3d9/IndexBuffer.h"
#include "platform/d3d9/PixelShader.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/Texture.h"
#include "platform/d3d9/VertexBuffer.h"
#include "platform/d3d9/VertexDeclaration.h"
#include "platform/d3d9/VertexShader.h"
