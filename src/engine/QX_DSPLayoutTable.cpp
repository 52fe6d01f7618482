// The drum graph's layout table. It holds only its end record until the module classes
// of the drum graph exist.
#include "QX_DSPLayout.h"

const QX_DSPLayoutRecord VSTDSP_Layout[] = {{qx::kLayoutEnd, {}}};
const int VSTDSP_LayoutCount = sizeof(VSTDSP_Layout) / sizeof(VSTDSP_Layout[0]);

const QX_ModuleFactory& QX_DrumweaveModules() {
  static const QX_ModuleFactory factory{nullptr, 0};
  return factory;
}
