// The 51 text colours that text-style records select, three at a time.
#pragma once

#include <cstdint>

// Four bytes, laid out as the GUI kit's colour record.
struct QX_TextColour {
  uint8_t red, green, blue, alpha;
  friend constexpr bool operator==(const QX_TextColour&, const QX_TextColour&) = default;
};

namespace qx::paramtable {

// Our own colours.
inline constexpr QX_TextColour kGrayCColor{30, 30, 30, 200};
inline constexpr QX_TextColour kDWeaveTxt{102, 124, 135, 255};
inline constexpr QX_TextColour kDWeaveBlk{43, 43, 43, 255};
inline constexpr QX_TextColour kDWeaveBak{142, 175, 191, 255};
inline constexpr QX_TextColour kVGreen{0, 255, 255, 200};
inline constexpr QX_TextColour kFXBlue{117, 161, 204, 200};
inline constexpr QX_TextColour kTWhiteCColor{255, 255, 255, 0};
inline constexpr QX_TextColour kTBlackCColor{0, 0, 0, 0};
// The GUI kit's values of its named colours.
inline constexpr QX_TextColour kBlackCColor{0, 0, 0, 255};
inline constexpr QX_TextColour kWhiteCColor{255, 255, 255, 255};
inline constexpr QX_TextColour kYellowCColor{255, 255, 0, 255};
inline constexpr QX_TextColour kTransparentCColor{255, 255, 255, 0};
// An orange that neither set names.
inline constexpr QX_TextColour kOrangeFrame{255, 150, 0, 255};

}  // namespace qx::paramtable

// A text-style record with colour index c takes c, c + 1 and c + 2 as font, background
// and frame colour; the table is laid out in triples from the multiples of 3.
inline constexpr QX_TextColour VSTGUITextColours[51] = {
    qx::paramtable::kGrayCColor,  qx::paramtable::kDWeaveTxt,    qx::paramtable::kDWeaveBlk,
    qx::paramtable::kGrayCColor,  qx::paramtable::kTBlackCColor, qx::paramtable::kTransparentCColor,
    qx::paramtable::kBlackCColor, qx::paramtable::kDWeaveBak,    qx::paramtable::kDWeaveBlk,
    qx::paramtable::kWhiteCColor, qx::paramtable::kTBlackCColor, qx::paramtable::kYellowCColor,
    qx::paramtable::kWhiteCColor, qx::paramtable::kBlackCColor,  qx::paramtable::kBlackCColor,
    qx::paramtable::kWhiteCColor, qx::paramtable::kTBlackCColor, qx::paramtable::kTransparentCColor,
    qx::paramtable::kVGreen,      qx::paramtable::kTBlackCColor, qx::paramtable::kTransparentCColor,
    qx::paramtable::kWhiteCColor, qx::paramtable::kTBlackCColor, qx::paramtable::kYellowCColor,
    qx::paramtable::kWhiteCColor, qx::paramtable::kTBlackCColor, qx::paramtable::kBlackCColor,
    qx::paramtable::kWhiteCColor, qx::paramtable::kTBlackCColor, qx::paramtable::kBlackCColor,
    qx::paramtable::kWhiteCColor, qx::paramtable::kTBlackCColor, qx::paramtable::kOrangeFrame,
    qx::paramtable::kYellowCColor, qx::paramtable::kBlackCColor, qx::paramtable::kOrangeFrame,
    qx::paramtable::kBlackCColor, qx::paramtable::kOrangeFrame,  qx::paramtable::kWhiteCColor,
    qx::paramtable::kWhiteCColor, qx::paramtable::kTBlackCColor, qx::paramtable::kBlackCColor,
    qx::paramtable::kFXBlue,      qx::paramtable::kTBlackCColor, qx::paramtable::kTransparentCColor,
    qx::paramtable::kFXBlue,      qx::paramtable::kTWhiteCColor, qx::paramtable::kTransparentCColor,
    qx::paramtable::kWhiteCColor, qx::paramtable::kTWhiteCColor, qx::paramtable::kTransparentCColor,
};
