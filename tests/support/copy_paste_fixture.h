// The plug-in's copy-and-paste module on a small table: its GUI link slots and value
// pins on continuous host parameters, and an observer on the same tags, so what reaches
// the modules shows in journal().applied.
#pragma once

#include <cstdint>
#include <vector>

#include "QX_DSP_Copy_Paste.h"
#include "QX_DSP_VST_Program.h"
#include "small_graph.h"

namespace dwtest {

// The first count host parameters from tag 21 on that are continuous (no options), kept
// in the programs (not global) and have a DSP range.
std::vector<int> continuousHostTags(int count);

struct CopyPasteGraph {
  static constexpr int kModule = 0, kObserver = 1;
  static constexpr int kType = 6747;
  static constexpr int kObserverType = 6655;

  // Slot i and value pin 9 + i on tags[i]; observer pin k on tags[k] (k < 16).
  explicit CopyPasteGraph(const std::vector<int>& tags);

  QX_DSP_Copy_Paste& module() const { return g.module<QX_DSP_Copy_Paste>(kModule); }
  // A message on one of the module's pins at the clock's current sample, then one block.
  void command(int16_t pin, int32_t intValue, float floatValue = 0.0f);
  // The stored positions of the tags in the current program.
  std::vector<float> positions() const;
  // The requested program's record as bytes, read through the bank's atomic views.
  std::vector<uint8_t> record() const;

  std::vector<int> tags;
  SmallGraph g;
};

}  // namespace dwtest
