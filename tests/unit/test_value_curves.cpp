// Value curves and their inverses, the typed-number parser, the small conversions and
// the Audio Unit scaling that rides on the curves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "QX_AUParameterScaling.h"
#include "QX_ValueCurves.h"

// Checks each function against small sets of inputs and worked-out results. Curves 2 and 3 take
// 0.5 to its fourth power and its square, and 4 and 5 give the mirror images of these. Bit 0x80
// subtracts the result from 1, so 0x82 at 0.5 gives 1 - 0.0625 = 0.9375. The tests of the inverses
// and of the Audio Unit scaling build on the same curves.
TEST(ValueCurves, CurvesAndInversion) {
  struct Case {
    int curve;
    float v, expected;
  } cases[] = {
      {0, 0.3f, 0.3f},   {1, 0.3f, 0.3f},        {2, 0.5f, 0.0625f}, {3, 0.5f, 0.25f},
      {4, 0.5f, 0.75f},  {5, 0.5f, 0.9375f},     {6, 0.5f, 0.5f},    {0x80, 0.3f, 0.7f},
      {0x82, 0.5f, 0.9375f}, {-126, 0.5f, 0.9375f},  // an inverted curve read as a signed byte
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ContourFromGUIValue(c.v, c.curve), c.expected) << c.curve;
}

TEST(ValueCurves, InverseRoundTripsAndKeepsTheEnds) {
  for (int curve : {0, 1, 2, 3, 4, 5, 0x80, 0x82, 0x83, 0x85}) {
    const bool inverted = curve & 0x80;
    EXPECT_EQ(ContourToGUIValue(0.0f, curve), inverted ? 1.0f : 0.0f) << curve;
    EXPECT_EQ(ContourToGUIValue(1.0f, curve), inverted ? 0.0f : 1.0f) << curve;
    for (float v : {0.1f, 0.5f, 0.9f})
      EXPECT_NEAR(ContourToGUIValue(ContourFromGUIValue(v, curve), curve), v, 1e-5f) << curve << " " << v;
  }
  EXPECT_EQ(ContourToGUIValue(ContourFromGUIValue(0.5f, 3), 3), 0.5f);
}

TEST(ValueCurves, TextToFloat) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {
      {"12.5", 12.5f}, {"-3,", -3.0f}, {"+7", 7.0f},        {"-+2", -2.0f},   {"", 0.0f},
      {"0.25", 0.25f}, {"7,ignored", 7.0f}, {"+-2", kNotANumber}, {"1.2.3", kNotANumber},
      {"1e3", kNotANumber}, {" 5", kNotANumber}, {"5 ", kNotANumber}, {"--1", kNotANumber},
  };
  // kNotANumber has to be an ordinary float, as a real NaN would never compare equal here. A comma
  // ends the number, and a minus may come before a plus but not after it.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Text2Float(c.text), c.value) << '"' << c.text << '"';
  // Long fractions never slip back into the integer part.
  EXPECT_NEAR(Text2Float("1.00000000000000000000000000000000000000000000000000009"), 1.0f, 1e-6f);
}

// The position picks a table slot and is rewritten as entry / 3: 0.4 picks slot 1, whose entry 1
// becomes 1/3. Positions out of range take the nearest end slot, NaN the first.
TEST(ValueCurves, OptionListTranslationStaysOnItsTable) {
  const int16_t table[] = {3, 1, 0, 2};
  struct Case {
    float p;
    int32_t entry;
    float after;
  } cases[] = {{0.0f, 3, 1.0f}, {0.4f, 1, 1.0f / 3}, {1.0f, 2, 2.0f / 3}, {7.0f, 2, 2.0f / 3},
               {-3.0f, 3, 1.0f}, {NAN, 3, 1.0f}};
  for (const Case& c : cases) {
    float p = c.p;
    EXPECT_EQ(ConvertOptInterMix(&p, table, 4, 4), c.entry) << c.p;
    EXPECT_FLOAT_EQ(p, c.after) << c.p;
  }
}

// The low 16 bits are the length, the high ones match the bytes before the text. A fourth byte of
// 0xFF moves the length to the next two, low byte first: 0x34, 0x01 give 0x134 after 6 bytes.
TEST(ValueCurves, StringRecordLength) {
  const unsigned char shortRecord[8] = {1, 2, 3, 0x12, 0, 0, 0, 0};
  const unsigned char longRecord[8] = {1, 2, 3, 0xFF, 0x34, 0x01, 0, 0};
  EXPECT_EQ(GetStringLength(reinterpret_cast<const char*>(shortRecord)), 0x40012);
  EXPECT_EQ(GetStringLength(reinterpret_cast<const char*>(longRecord)), 0x60134);
}

TEST(AUScaling, CutoffCurveAndIndexedValues) {
  const QX_AUParameterInfo cutoff{QX_AUParameterInfo::kGeneric, 20.0f, 15000.0f};
  EXPECT_FLOAT_EQ(scaleFromAUParameter(cutoff, 2, 20.0f), 0.0f);
  EXPECT_FLOAT_EQ(scaleFromAUParameter(cutoff, 2, 15000.0f), 1.0f);
  // 20 + 14,980 x 0.5^4 = 956.25.
  EXPECT_FLOAT_EQ(scaleToAUParameter(cutoff, 2, 0.5f), 956.25f);
  EXPECT_FLOAT_EQ(scaleToAUParameter(cutoff, 2, 1.5f), 15000.0f) << "positions above 1 read as max";

  // With min equal to max the range is 0 and cannot be divided by, so the position reads as 0.
  const QX_AUParameterInfo flat{QX_AUParameterInfo::kGeneric, 3.0f, 3.0f};
  EXPECT_FLOAT_EQ(scaleFromAUParameter(flat, 0, 123.0f), 0.0f);

  const QX_AUParameterInfo indexed{QX_AUParameterInfo::kIndexed, 0.0f, 4.0f};
  EXPECT_FLOAT_EQ(scaleToAUParameter(indexed, 0, 0.6f), 2.0f);
  const QX_AUParameterInfo onOff{QX_AUParameterInfo::kBoolean, 0.0f, 1.0f};
  EXPECT_FLOAT_EQ(scaleToAUParameter(onOff, 0, 0.4f), 0.0f);
  EXPECT_FLOAT_EQ(scaleToAUParameter(onOff, 0, 0.6f), 1.0f);
}
