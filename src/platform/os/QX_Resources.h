// Bundle resources: files built with the plug-in and compiled into it, found by name.
#pragma once

#include <cstddef>

// One resource's bytes; they live as long as the plug-in is loaded. One NUL byte follows
// the data (not counted in size), so a text resource can be read as a C string.
struct QX_Resource {
  const unsigned char* data = nullptr;
  size_t size = 0;
};

// [any-thread] The resource with exactly this name; false (out untouched) for any other
// name, null included.
bool QX_FindResource(const char* name, QX_Resource& out);
