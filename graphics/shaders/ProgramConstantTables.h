// The constant cache's way to a program's constants: the D3DX tables of a
// program record's vertex (stage 0) and pixel (stage 1) shader, writing the
// device's registers. The render system installs it when it creates the
// immediate constant cache.
#pragma once

namespace qvapi::windx9 {

// Points the constant cache's table lookup at program records' shader tables.
void InstallProgramConstantTables();

}  // namespace qvapi::windx9
