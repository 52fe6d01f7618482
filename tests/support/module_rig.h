// Small graphs around real module classes: a plug-in object built from a test table with
// a chosen factory, records whose links are made at run time, and host MIDI events.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

#include "QX_DSP_VST.h"
#include "recording.h"
#include "test_modules.h"

namespace dwtest {

// A module record with links listed at run time.
QX_DSPLayoutRecord recordWith(int type, const std::vector<QX_DSPLink>& links);

// One processEvents call with MIDI events {status, data1, data2, delta}; its answer.
VstInt32 sendMidi(QX_DSP_VST& e, std::initializer_list<std::array<int, 4>> events);

// One host block of frames samples.
void runBlock(QX_DSP_VST& e, int frames);

}  // namespace dwtest
