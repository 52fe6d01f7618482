// The table of compiled-in resources, written at configure time by QX_Resources.cmake.
#pragma once

#include <cstdint>

struct QX_ResourceEntry {
  const char* name;             // null ends the table
  const unsigned char* data;
  const uint64_t* size;         // a symbol of the data's section, so a pointer
};

extern const QX_ResourceEntry QX_ResourceTable[];
