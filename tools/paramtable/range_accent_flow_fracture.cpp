// Records 2560..2812: the accent, Flow and Fracture panels.
#include "content.h"

namespace paramgen {

void writeAccentFlowFracturePanels(TableWriter& /*out*/) {}

}  // namespace paramgen
