// Looks resources up by name in the table that the build compiles into the engine.
#include "QX_Resources.h"

#include <cstring>

#include "QX_ResourceTable.h"

bool QX_FindResource(const char* name, QX_Resource& out) {
  if (!name) return false;
  for (const QX_ResourceEntry* e = QX_ResourceTable; e->name; ++e) {
    if (std::strcmp(e->name, name) != 0) continue;
    out.data = e->data;
    out.size = static_cast<size_t>(*e->size);
    return true;
  }
  return false;
}
