// Records 714..2559: the pattern panel with its shift overlay, and the per-drum amount
// sliders at the top level after it.
#include "content.h"

namespace paramgen {

void writePatternPanel(TableWriter& /*out*/) {}

}  // namespace paramgen
