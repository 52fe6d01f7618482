// Records 0..591: the editor background, the top bar and the eight drum panels with
// their hard panels.
#include "content.h"

namespace paramgen {

void writeTopBarAndDrumPanels(TableWriter& /*out*/) {}

}  // namespace paramgen
