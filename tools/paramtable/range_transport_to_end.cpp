// Records 2813..3063: transport, mute and solo, panel switches, hit indicators, pattern
// section copy and paste, credits, hidden stores, the two pop-up panels and the end record.
#include "content.h"

namespace paramgen {

void writeTransportSwitchesStoresPopUps(TableWriter& out) {
  out.add(endRecord());
}

}  // namespace paramgen
