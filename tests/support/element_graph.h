// Test access to element loading: the drum graph with recording sample players on its
// own content root, hosts that answer the process level, and element files written
// there by the kit's writer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QX_DSP_DFD_General_Inst_SampleInfo.h"
#include "QX_DSP_DFD_Inst_SamplePlayback.h"
#include "element_writer.h"
#include "recording.h"
#include "temp_folder.h"

namespace dwtest {

using Loader = QX_DSP_DFD_General_Inst_SampleInfo;
using RecordedPlayer = Recording<QX_DSP_DFD_Inst_SamplePlayback>;

// Host callbacks that answer the version and the process level.
VstIntPtr offlineHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float);
VstIntPtr realTimeHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float);

// Writes an element under the content root's Elements/ folder; returns the path a program
// stores for it ("/Drumweave/Elements/<relative>").
std::string putElement(const TempContentRoot& root, const std::string& relative,
                       const std::vector<uint8_t>& file);

// The drum graph (44,100 Hz, 128-sample blocks) with recording players (or the plain
// ones, which allocate nothing to record), built at the first resume; the loaders of the
// program's paths have settled when it is made.
class ElementGraph {
 public:
  explicit ElementGraph(audioMasterCallback host = realTimeHost, bool recordPlayers = true);
  ~ElementGraph();

  Loader& loader(int drum);
  // The module indices of drum k's 96 players (16 voices of six).
  const std::vector<int>& players(int drum);
  // Stores a path in drum k's text slot and sends it as a host does.
  void request(int drum, const std::string& storedPath);
  // The text of drum k's slot, as the editor reads it.
  std::string slotText(int drum);
  // One sub-block of 128 samples; returns the sample time it started at.
  uint64_t subBlock();
  // Sub-blocks until the loader has published or failed (at most 10 s); returns the time
  // of the last sub-block run, or 0 when the load did not settle.
  uint64_t settle(int drum);
  // The element descriptors (pointers) that drum k's players applied since the journal
  // was last cleared, with the sample time of each.
  struct Applied {
    int module;
    uint64_t time;
    const QX_ElementDescriptor* descriptor;
  };
  std::vector<Applied> elementsApplied(int drum);

  std::unique_ptr<FactoryWith> factory;
  std::unique_ptr<QX_DSP_VST> e;

 private:
  std::vector<int> playerIndices[8];
  std::vector<std::vector<float>> buffers;
};

// Six mono entries at 44,100 Hz, short and distinct: a sine, a click, a constant, a
// longer sine past its head, noise (all 16-bit) and a float constant; tables A and B
// hold byte patterns.
dwkit::ElementSpec sixEntryElement();

}  // namespace dwtest
