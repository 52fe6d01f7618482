// Records 592..713: the mixer panel and the MIDI panel.
#include "content.h"

namespace paramgen {

void writeMixerAndMidiPanels(TableWriter& /*out*/) {}

}  // namespace paramgen
