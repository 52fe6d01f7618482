// The parameter and panel table's record: fields, flags, type and command codes, font
// references and the builder state that command records set for the records after them.
#pragma once

#include <cstddef>
#include <cstdint>

// One record of the parameter and panel table. A control record is a view of the editor
// and, through its tag, a parameter; a command record sets builder state, links controls
// or opens and closes panels. The layout is fixed: readers take the first 32-bit word as
// the tag (bits 0-15) and the flags (bits 16-31).
struct GUI_Layout_Rec {
  uint32_t tagFlags;    // bits 0-15 tag (panel number, animation mode, ...), 16-31 flags
  int16_t type;         // 0..146 control, 150..168 command, 169 end
  int16_t aux;          // per type; -1 where unused
  int16_t x;            // control or panel: left edge inside its panel; command: per type
  int16_t y;
  const char* image;    // PNG resource name, "" or null; a font reference in a font record
  float dispMin;        // display range of the position 0..1
  float dispMax;
  float dspMin;         // DSP range, in tenths of what the modules receive
  float dspMax;
  const char* name;     // host parameter name
  const char* text;     // option list ("a,b,", every item comma-ended) or initial text
  const char* tooltip;  // null: no tooltip; "" is attached as an empty one

  constexpr int tag() const { return static_cast<int>(tagFlags & 0xFFFFu); }
  constexpr uint32_t flags() const { return tagFlags & 0xFFFF0000u; }
  constexpr bool hasFlag(uint32_t flag) const { return (tagFlags & flag) != 0; }
};

static_assert(sizeof(GUI_Layout_Rec) == 64);
static_assert(offsetof(GUI_Layout_Rec, type) == 4 && offsetof(GUI_Layout_Rec, y) == 10);
static_assert(offsetof(GUI_Layout_Rec, image) == 16 && offsetof(GUI_Layout_Rec, dispMin) == 24);
static_assert(offsetof(GUI_Layout_Rec, dspMax) == 36 && offsetof(GUI_Layout_Rec, tooltip) == 56);

// The table, in panel pre-order: record 0 is the editor background, the end record
// (type 169) is the last. Readers stop at the end record; VSTGUI_LayoutLength (the
// array's length) is for checks of the table only.
extern const GUI_Layout_Rec VSTGUI_Layout[];
extern const int VSTGUI_LayoutLength;

namespace qx::paramtable {

// Flags, as bits of the record's first word.
inline constexpr uint32_t kLayoutNoAutomate = 1u << 27;    // plain setParameter, no host automation
inline constexpr uint32_t kLayoutInvertCurve = 1u << 28;   // value curve becomes 1 - curve
inline constexpr uint32_t kLayoutCentreDetent = 1u << 29;  // knobs hold 0.5 when a drag crosses it
inline constexpr uint32_t kLayoutDisplayOnly = 1u << 30;   // animated buttons ignore the mouse
inline constexpr uint32_t kLayoutGlobal = 1u << 31;        // value lives in program 0
inline constexpr uint32_t kLayoutKnownFlags = 0xF8000000u;  // bits 16-26 are always 0

constexpr uint32_t layoutWord(int tag, uint32_t flags = 0) {
  return (static_cast<uint32_t>(tag) & 0xFFFFu) | flags;
}

// A run of control type codes that make one view class, the variant being type - first.
struct LayoutTypeRange {
  int16_t first;
  int16_t last;
  constexpr bool contains(int type) const { return type >= first && type <= last; }
};

// Control type codes, by view class.
inline constexpr LayoutTypeRange kKnobTypes{0, 6};             // QX_Knob; curve = type
inline constexpr LayoutTypeRange kRotateKnobTypes{7, 12};      // QX_Rotate_Knob; curve = type - 7
inline constexpr LayoutTypeRange kSliderTypes{13, 18};         // QX_HV_Slider; curve = type - 13
inline constexpr LayoutTypeRange kAnimButtonTypes{19, 25};     // QX_AnimButton
inline constexpr LayoutTypeRange kOnOffButtonTypes{26, 28};    // QX_COnOffButton
inline constexpr int16_t kMultiButtonHubType = 29;             // QX_GUI_Multi_Button_Hub
inline constexpr int16_t kExclusiveButtonType = 30;            // QX_ExclusiveButton
inline constexpr int16_t kRadioButtonType = 31;                // QX_ExclusiveButton, radio member
inline constexpr int16_t kOptionsTextType = 32;                // QX_COptionsText
inline constexpr LayoutTypeRange kOptionsImageTypes{33, 42};   // QX_COptionsImage
inline constexpr LayoutTypeRange kNumberEntryTypes{43, 52};    // QX_CNumberEntry
inline constexpr int16_t kFloatStoreType = 53;                 // QX_GUI_Float_Store
inline constexpr int16_t kGlobalNumberDisplayType = 55;        // QX_GlobalNumberDisplay
inline constexpr int16_t kGlobalNameDisplayType = 56;          // QX_GlobalNameDisplay
inline constexpr LayoutTypeRange kTextEntryTypes{57, 64};      // QX_CTextEntry, kinds 0..7
inline constexpr LayoutTypeRange kElementEntryTypes{66, 73};   // QX_CTextEntry, kinds 9..16
inline constexpr int16_t kFEnvDataType = 81;                   // QX_FEnvData
inline constexpr int16_t kOEnvDataType = 82;                   // QX_OEnvData
inline constexpr int16_t kAssignMidiCCType = 84;               // QX_AssignMidiCC
inline constexpr int16_t kImagePopUpType = 85;                 // QX_ImagePopUp
inline constexpr LayoutTypeRange kImageTypes{86, 90};          // QX_GUI_Image
inline constexpr int16_t kTextOnlyType = 91;                   // QX_GUI_TextOnly
inline constexpr int16_t kMultiTextType = 92;                  // QX_GUI_MultiText
inline constexpr LayoutTypeRange kDBMeterTypes{98, 104};       // QX_GUI_dBMeter
inline constexpr LayoutTypeRange kEQWindowTypes{122, 129};     // QX_GUI_EQ_Window
inline constexpr LayoutTypeRange kMultiLevTypes{130, 137};     // QX_Multi_Lev, colour set type - 130
inline constexpr int16_t kJoystickType = 142;                  // QX_GUI_Joystick
inline constexpr LayoutTypeRange kMemoryBanksTypes{143, 145};  // QX_GUI_Memory_Banks
inline constexpr int16_t kWebLinksType = 146;                  // QX_WebLinks, the preset command hub
inline constexpr int16_t kLastControlType = 146;

// The variants this table uses, by what they do.
inline constexpr int16_t kKnobLinear = 0;
inline constexpr int16_t kKnobSpringBack = 1;     // linear; springs back to the middle
inline constexpr int16_t kKnobQuartic = 2;        // curve v^4
inline constexpr int16_t kKnobSquare = 3;         // curve v^2
inline constexpr int16_t kOnOffToggle = 26;
inline constexpr int16_t kOnOffMomentary = 27;
inline constexpr int16_t kOnOffPressToSet = 28;
inline constexpr int16_t kOptionsImagePicker = 41;
inline constexpr int16_t kTextEntryPlain = 57;    // kind 0: a program text
inline constexpr int16_t kImageStatic = 86;
inline constexpr int16_t kDBMeterTwoBand = 99;

// Command codes.
inline constexpr int16_t kLayoutOptionPanel = 150;      // tag option control, aux panel, x option
inline constexpr int16_t kLayoutExclusiveLinks = 151;   // tag button; aux, x, y partners (-1 none)
inline constexpr int16_t kLayoutExclusivePanels = 152;  // tag button; aux, x, y panels (-1 none)
inline constexpr int16_t kLayoutMultiLevLinks = 155;    // tag first column of the last level editor
inline constexpr int16_t kLayoutNotifyLink = 156;       // tag notifies x with code aux
inline constexpr int16_t kLayoutNotifyBoth = 157;       // as 156, both ways
inline constexpr int16_t kLayoutLinkTag = 158;          // tag number entry, aux linked tag
inline constexpr int16_t kLayoutTextStyle = 159;        // aux colour index; x, y text box size
inline constexpr int16_t kLayoutKnobFrames = 160;       // x frame count (0: square frames)
inline constexpr int16_t kLayoutAnimSettings = 161;     // tag mode, aux frames, x, y values, dispMin rate
inline constexpr int16_t kLayoutSliderSize = 162;       // x, y size, aux parameter
inline constexpr int16_t kLayoutPanelSlide = 163;       // x, y hidden place, aux hide, dispMin speed, dispMax opacity
inline constexpr int16_t kLayoutFont = 164;             // image a font reference
inline constexpr int16_t kLayoutMenuExtra = 165;        // tag option control, dispMin value, image
inline constexpr int16_t kLayoutSlidePanel = 166;       // tag panel, x, y, image, dispMin x dispMax size
inline constexpr int16_t kLayoutPanel = 167;            // as 166, a plain panel that starts hidden
inline constexpr int16_t kLayoutEndPanel = 168;
inline constexpr int16_t kLayoutEnd = 169;

inline constexpr int kPanelNumberCount = 82;        // panel numbers 0..81
inline constexpr int kImagePickerPanel = 80;
inline constexpr int kMidiLearnPanel = 81;
inline constexpr int kMaxPanelDepth = 2;
inline constexpr int kMaxExclusivePartners = 32;    // per exclusive button
inline constexpr int kMaxExclusivePanels = 8;       // per exclusive button
inline constexpr int kMaxOptionItemLength = 127;    // characters of one option item
inline constexpr int kTextColourCount = 51;
inline constexpr int kLastTextStyleColour = kTextColourCount - 3;  // a style reads c, c + 1, c + 2
inline constexpr int kMultiLevBitmapStrip = 1 << 9;  // level editor aux: bitmap drawn in the text box

// Font references of font records: one array per font, which the GUI kit layer maps to
// its font objects by address.
inline constexpr char kNormalFont[] = "kNormalFont";                // Arial 12, before any font record
inline constexpr char kNormalFontBig[] = "kNormalFontBig";          // Arial 14
inline constexpr char kNormalFontVeryBig[] = "kNormalFontVeryBig";  // Arial 18

constexpr bool isFontReference(const char* image) {
  return image == kNormalFont || image == kNormalFontBig || image == kNormalFontVeryBig;
}

constexpr bool isControlType(int type) { return type >= 0 && type <= kLastControlType; }
constexpr bool isCommandType(int type) { return type >= kLayoutOptionPanel && type <= kLayoutEndPanel; }
constexpr bool isPanelType(int type) { return type == kLayoutSlidePanel || type == kLayoutPanel; }

// Control codes without a case make no view; the panel builder passes over them.
constexpr bool hasViewClass(int type) {
  return (type >= 0 && type <= 53) || type == 55 || type == 56 || kTextEntryTypes.contains(type) ||
         kElementEntryTypes.contains(type) || type == kFEnvDataType || type == kOEnvDataType ||
         type == kAssignMidiCCType || type == kImagePopUpType || kImageTypes.contains(type) ||
         type == kTextOnlyType || type == kMultiTextType || kDBMeterTypes.contains(type) ||
         kEQWindowTypes.contains(type) || kMultiLevTypes.contains(type) || type == kJoystickType ||
         kMemoryBanksTypes.contains(type) || type == kWebLinksType;
}

// Command codes the builder acts on (147..149, 153 and 154 do nothing).
constexpr bool hasCommandCase(int type) {
  return isCommandType(type) && type != 153 && type != 154;
}

// The value curve a control type gives its tag, or -1 for none (type 6 is linear for
// the host and writes no curve).
constexpr int curveOfType(int type) {
  if (type >= 0 && type <= 5) return type;
  if (kRotateKnobTypes.contains(type)) return type - kRotateKnobTypes.first;
  if (kSliderTypes.contains(type)) return type - kSliderTypes.first;
  return -1;
}
inline constexpr uint8_t kCurveInverted = 0x80;

// Types whose text is an option list that quantises the value.
constexpr bool isOptionType(int type) {
  return type == kMultiButtonHubType || (type >= kOptionsTextType && type <= kOptionsImageTypes.last) ||
         type == kOEnvDataType;
}

// Types that own a text slot: 57..74 share one counter, 75..80 have one each.
inline constexpr int kFirstTextSlotType = 57;
inline constexpr int kLastSharedSlotType = 74;
inline constexpr int kLastTextSlotType = 80;
constexpr bool isTextSlotType(int type) { return type >= kFirstTextSlotType && type <= kLastTextSlotType; }

constexpr bool isLevelEditorType(int type) { return kMultiLevTypes.contains(type); }

constexpr bool isEmptyText(const char* s) { return s != nullptr && s[0] == '\0'; }

// A view sized by the text box of its panel level.
constexpr bool usesTextBox(const GUI_Layout_Rec& r) {
  const int t = r.type;
  if (t == kGlobalNumberDisplayType || t == kGlobalNameDisplayType || t == kTextOnlyType ||
      t == kMultiTextType)
    return true;
  if (t == kOptionsTextType || kNumberEntryTypes.contains(t) || kTextEntryTypes.contains(t) ||
      kElementEntryTypes.contains(t))
    return r.image != nullptr && r.image[0] == '\0';
  if (isLevelEditorType(t)) return (r.aux & kMultiLevBitmapStrip) != 0 || (r.image && r.image[0] == '\0');
  return false;
}

// Types whose image always names a bitmap.
constexpr bool namesBitmap(int type) {
  return (type >= 0 && type <= 28) || type == 30 || type == 31 || (type >= 33 && type <= 42) ||
         type == kAssignMidiCCType || kImageTypes.contains(type) || kDBMeterTypes.contains(type);
}
// Types whose image is a bitmap name or "" for none, never null.
constexpr bool imageNeverNull(int type) {
  return type == kOptionsTextType || kNumberEntryTypes.contains(type) || kTextEntryTypes.contains(type) ||
         kElementEntryTypes.contains(type) || kEQWindowTypes.contains(type) ||
         isLevelEditorType(type) || type == kJoystickType;
}

// The editor's class for a control type, or null for a code without a view.
constexpr const char* layoutViewClass(int type) {
  if (kKnobTypes.contains(type)) return "QX_Knob";
  if (kRotateKnobTypes.contains(type)) return "QX_Rotate_Knob";
  if (kSliderTypes.contains(type)) return "QX_HV_Slider";
  if (kAnimButtonTypes.contains(type)) return "QX_AnimButton";
  if (kOnOffButtonTypes.contains(type)) return "QX_COnOffButton";
  if (type == kMultiButtonHubType) return "QX_GUI_Multi_Button_Hub";
  if (type == kExclusiveButtonType || type == kRadioButtonType) return "QX_ExclusiveButton";
  if (type == kOptionsTextType) return "QX_COptionsText";
  if (kOptionsImageTypes.contains(type)) return "QX_COptionsImage";
  if (kNumberEntryTypes.contains(type)) return "QX_CNumberEntry";
  if (type == kFloatStoreType) return "QX_GUI_Float_Store";
  if (type == kGlobalNumberDisplayType) return "QX_GlobalNumberDisplay";
  if (type == kGlobalNameDisplayType) return "QX_GlobalNameDisplay";
  if (kTextEntryTypes.contains(type) || kElementEntryTypes.contains(type)) return "QX_CTextEntry";
  if (type == kFEnvDataType) return "QX_FEnvData";
  if (type == kOEnvDataType) return "QX_OEnvData";
  if (type == kAssignMidiCCType) return "QX_AssignMidiCC";
  if (type == kImagePopUpType) return "QX_ImagePopUp";
  if (kImageTypes.contains(type)) return "QX_GUI_Image";
  if (type == kTextOnlyType) return "QX_GUI_TextOnly";
  if (type == kMultiTextType) return "QX_GUI_MultiText";
  if (kDBMeterTypes.contains(type)) return "QX_GUI_dBMeter";
  if (kEQWindowTypes.contains(type)) return "QX_GUI_EQ_Window";
  if (kMultiLevTypes.contains(type)) return "QX_Multi_Lev";
  if (type == kJoystickType) return "QX_GUI_Joystick";
  if (kMemoryBanksTypes.contains(type)) return "QX_GUI_Memory_Banks";
  if (type == kWebLinksType) return "QX_WebLinks";
  return nullptr;
}

// The constant's name of a command code, or null.
constexpr const char* layoutCommandName(int type) {
  switch (type) {
    case kLayoutOptionPanel: return "kLayoutOptionPanel";
    case kLayoutExclusiveLinks: return "kLayoutExclusiveLinks";
    case kLayoutExclusivePanels: return "kLayoutExclusivePanels";
    case kLayoutMultiLevLinks: return "kLayoutMultiLevLinks";
    case kLayoutNotifyLink: return "kLayoutNotifyLink";
    case kLayoutNotifyBoth: return "kLayoutNotifyBoth";
    case kLayoutLinkTag: return "kLayoutLinkTag";
    case kLayoutTextStyle: return "kLayoutTextStyle";
    case kLayoutKnobFrames: return "kLayoutKnobFrames";
    case kLayoutAnimSettings: return "kLayoutAnimSettings";
    case kLayoutSliderSize: return "kLayoutSliderSize";
    case kLayoutPanelSlide: return "kLayoutPanelSlide";
    case kLayoutFont: return "kLayoutFont";
    case kLayoutMenuExtra: return "kLayoutMenuExtra";
    case kLayoutSlidePanel: return "kLayoutSlidePanel";
    case kLayoutPanel: return "kLayoutPanel";
    case kLayoutEndPanel: return "kLayoutEndPanel";
    case kLayoutEnd: return "kLayoutEnd";
    default: return nullptr;
  }
}

// Builder state that style commands set for every record after them in table order,
// across panels. The text box size and the last level editor belong to one panel level
// (LayoutLevelState); a nested panel starts without them and its end restores the
// enclosing level's.
struct LayoutStyleState {
  const char* font = kNormalFont;           // 164
  int colourIndex = 0;                      // 159: font, background, frame = c, c + 1, c + 2
  int knobFrames = 0;                       // 160; 0 cuts square frames
  int animMode = 0;                         // 161 tag
  int animFrames = 0;                       // 161 aux; 0: per option or height / width
  float animX = 0, animY = 0;               // 161 x, y
  float animRate = 1.0f;                    // 161 dispMin; every editor opening resets it to 1
  int sliderWidth = 0, sliderHeight = 0, sliderParam = 0;  // 162
  bool haveSlide = false;                   // 163 seen
  int slideX = 0, slideY = 0, slideHide = 0;
  float slideSpeed = 0, slideOpacity = 0;

  // Applies a style command; other records leave the state alone.
  constexpr void apply(const GUI_Layout_Rec& r) {
    switch (r.type) {
      case kLayoutTextStyle: colourIndex = r.aux; break;
      case kLayoutKnobFrames: knobFrames = r.x; break;
      case kLayoutAnimSettings:
        animMode = r.tag();
        animFrames = r.aux;
        animX = r.x;
        animY = r.y;
        animRate = r.dispMin;
        break;
      case kLayoutSliderSize:
        sliderWidth = r.x;
        sliderHeight = r.y;
        sliderParam = r.aux;
        break;
      case kLayoutPanelSlide:
        haveSlide = true;
        slideX = r.x;
        slideY = r.y;
        slideHide = r.aux;
        slideSpeed = r.dispMin;
        slideOpacity = r.dispMax;
        break;
      case kLayoutFont: font = r.image; break;
      default: break;
    }
  }
};

struct LayoutLevelState {
  bool haveTextBox = false;
  int textBoxWidth = 0, textBoxHeight = 0;  // 159 x, y at this level
  int lastLevelEditor = -1;                 // record index of the last 130..137 at this level

  constexpr void apply(const GUI_Layout_Rec& r, int index) {
    if (r.type == kLayoutTextStyle) {
      haveTextBox = true;
      textBoxWidth = r.x;
      textBoxHeight = r.y;
    }
    if (isLevelEditorType(r.type)) lastLevelEditor = index;
  }
};

}  // namespace qx::paramtable
