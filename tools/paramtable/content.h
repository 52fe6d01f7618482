// What the content files share: the record constants and tags, helpers for family rules
// (per drum k, step i, column j) and the command records, and one writer per range.
//
// A range file adds its records in table order (out.add(Rec{...}) or a command helper),
// looping over drums, steps and columns where a family repeats. The generator notes a
// range whose record count differs from its complete count. After a change, build the
// target dw_regen_paramtable, commit src/paramtable/QX_LayoutTable.cpp, and run the unit
// tests: the table self-test names what the table still lacks or breaks.
#pragma once

#include <string>
#include <string_view>

#include "QX_LayoutRecord.h"
#include "QX_TagMap.h"
#include "table_writer.h"

namespace paramgen {

using namespace qx::paramtable;

// A name or tooltip of the Kick, given for drum k: every "Kick" becomes drum k's word.
std::string forDrum(int k, std::string_view kickText);
// "1,2,..,last," for an option list of numbers.
std::string numberList(int first, int last);
// A family member's text with its number appended: numbered("Kick Pat", 3) is "Kick Pat3".
std::string numbered(std::string_view prefix, int n);

// Font references as they stand in the table's source.
Text fontRef(const char* constantName);

// Command records. Fields a command does not read keep the Rec defaults; set them on the
// returned record where the content names other values.
Rec notifyLink(int from, int to, int code);
Rec notifyBoth(int from, int to, int code);
Rec exclusiveLinks(int button, int a, int b = -1, int c = -1);
Rec exclusivePanels(int button, int a, int b = -1, int c = -1);
Rec multiLevLinks(int firstColumn);
Rec textStyle(int colourIndex, int width, int height);
Rec knobFrames(int frames);
Rec animSettings(int mode, int frames, int x, int y, float rate);
Rec panelSlide(int hiddenX, int hiddenY, int hide, float speed, float opacity);
Rec font(const char* constantName);
Rec panel(int number, int x, int y, Text image);
Rec slidePanel(int number, int x, int y, Text image);
Rec endPanel();
Rec endRecord();

// The table in five ranges, each written by one file so that they can be filled apart.
struct TableRange {
  const char* title;
  int first;  // index of the range's first record in the complete table
  int count;  // records of the complete range
  void (*write)(TableWriter& out);
};

void writeTopBarAndDrumPanels(TableWriter& out);             // records 0..591
void writeMixerAndMidiPanels(TableWriter& out);              // records 592..713
void writePatternPanel(TableWriter& out);                    // records 714..2559
void writeAccentFlowFracturePanels(TableWriter& out);        // records 2560..2812
void writeTransportSwitchesStoresPopUps(TableWriter& out);   // records 2813..3063

inline constexpr TableRange kTableRanges[] = {
    {"top bar and drum panels", 0, 592, writeTopBarAndDrumPanels},
    {"mixer and MIDI panels", 592, 122, writeMixerAndMidiPanels},
    {"pattern panel", 714, 1846, writePatternPanel},
    {"accent, Flow and Fracture panels", 2560, 253, writeAccentFlowFracturePanels},
    {"transport, panel switches, credits, stores, pop-ups and end", 2813, 251,
     writeTransportSwitchesStoresPopUps},
};

}  // namespace paramgen
