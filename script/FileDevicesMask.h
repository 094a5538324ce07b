// The file-device flags by which the file queries of the scripts search every
// device the file manager knows.
#pragma once

#include <cstdint>

// The five device bits, all set (31); built at the first call and kept.
uint32_t GetAllFileDevicesMask();
