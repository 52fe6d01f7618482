// Figures of the complete parameter and panel table, which the self-test holds it to.
#include "QX_LayoutTableCheck.h"
#include "QX_TagMap.h"

using namespace qx::paramtable;

namespace {

constexpr int kAnyTag = -1;

// Records whose place the content is built around: range boundaries and panel openings.
constexpr QX_AnchorRecord kAnchors[] = {
    {0, 0, 0},
    {1, kLayoutAnimSettings, kAnyTag},  {2, kLayoutFont, kAnyTag},       {3, kLayoutTextStyle, kAnyTag},
    {24, kLayoutPanel, 0},              {95, kLayoutPanel, 1},           {166, kLayoutPanel, 2},
    {237, kLayoutPanel, 3},             {308, kLayoutPanel, 4},          {379, kLayoutPanel, 5},
    {450, kLayoutPanel, 6},             {521, kLayoutPanel, 7},          {591, kLayoutEndPanel, kAnyTag},
    {592, kLayoutPanel, kMixerPanel},   {649, kLayoutEndPanel, kAnyTag}, {650, kLayoutPanel, kMidiPanel},
    {713, kLayoutEndPanel, kAnyTag},    {714, kLayoutPanel, kPatternPanel},
    {2559, kKnobSpringBack, fractureAmountTag(7)},
    {2560, kLayoutPanel, kAccentPanel}, {2597, kLayoutEndPanel, kAnyTag},
    {2598, kLayoutPanel, kFlowPanel},   {2711, kLayoutEndPanel, kAnyTag},
    {2712, kLayoutPanel, kFracturePanel}, {2812, kLayoutEndPanel, kAnyTag},
    {2813, kOnOffToggle, kPlayTag},     {2946, kFloatStoreType, kVersionTag},
    {3042, kFloatStoreType, 2314},      {3061, kAssignMidiCCType, kMidiLearnTag},
    {3063, kLayoutEnd, kAnyTag},
};

// Every type of records 1 up to the end record; a type not listed has none.
constexpr QX_CountOf kRecordsPerType[] = {
    {0, 406},  {1, 8},    {2, 24},  {3, 54},  {26, 1100}, {27, 133}, {28, 11}, {29, 2},
    {30, 2},   {31, 22},  {32, 514}, {41, 90}, {53, 97},  {55, 1},   {56, 1},  {57, 12},
    {66, 1},   {67, 1},   {68, 1},  {69, 1},  {70, 1},    {71, 1},   {72, 1},  {73, 1},
    {84, 1},   {85, 1},   {86, 8},  {91, 1},  {99, 8},    {130, 24}, {132, 1}, {146, 1},
    {kLayoutExclusiveLinks, 34}, {kLayoutExclusivePanels, 24}, {kLayoutMultiLevLinks, 25},
    {kLayoutNotifyLink, 257},    {kLayoutNotifyBoth, 8},        {kLayoutTextStyle, 40},
    {kLayoutKnobFrames, 40},     {kLayoutAnimSettings, 37},     {kLayoutPanelSlide, 3},
    {kLayoutFont, 12},           {kLayoutSlidePanel, 3},        {kLayoutPanel, 23},
    {kLayoutEndPanel, 26},
};

constexpr int kNoAutomateTags[] = {kCancelMutesTag, kCancelSolosTag};

constexpr QX_CountOf kTextStylesPerColour[] = {{0, 29}, {3, 11}};
constexpr QX_CountOf kKnobFramesPerCount[] = {{31, 12}, {50, 10}, {201, 9}, {101, 8}, {5, 1}};
constexpr QX_FontCount kFontsPerFont[] = {{kNormalFontVeryBig, 10}, {kNormalFontBig, 2}};

// 606 option parameters: Fixed Vel; Flam Mode and Flow Reset; Pattern Pos and Pattern
// Shift; the Flam steps; Hit and Air Filter; Out; Choke, Fill Speed and Filter; Speed;
// Fill Length, Flow Rate, Num Off and Num Tab; Length.
constexpr QX_CountOf kTagsPerOptionCount[] = {{2, 1},  {3, 9},  {4, 2},   {5, 512}, {6, 16},
                                              {8, 8},  {9, 17}, {15, 8},  {16, 25}, {64, 8}};
constexpr QX_CountOf kTagsPerCurve[] = {{1, 8}, {2, 24}, {3, 54}};

constexpr QX_TableExpectations kDrumweave{
    .recordCount = 3064,
    .anchors = kAnchors,
    .recordsPerType = kRecordsPerType,
    .tagsWithoutRecord = kTagsWithoutRecord,
    .noAutomateTags = kNoAutomateTags,
    .centreDetentRecords = 89,
    .globalRecords = 137,
    .invertCurveRecords = 0,
    .displayOnlyRecords = 0,
    .textStylesPerColour = kTextStylesPerColour,
    .knobFramesPerCount = kKnobFramesPerCount,
    .fontsPerFont = kFontsPerFont,
    .hubLinks = 112,
    .distinctBitmaps = 93,
    .tagsWithRecord = 2530,
    .tagsPerOptionCount = kTagsPerOptionCount,
    .tagsPerCurve = kTagsPerCurve,
    .textSlotTags = 20,
};

}  // namespace

const QX_TableExpectations& QX_DrumweaveTableExpectations() { return kDrumweave; }
