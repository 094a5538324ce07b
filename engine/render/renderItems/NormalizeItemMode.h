// NormalizeItemMode: the mode values text and sprite items write into their
// graphics items: 1 and 2 pass, anything else becomes 0.
#pragma once

namespace engine::render {

// 1 and 2 unchanged; every other value 0.
int NormalizeItemMode(int iMode);

}  // namespace engine::render
