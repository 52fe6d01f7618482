// Our VST 2.4 base: display texts and the dispatcher's routing of guarded requests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "audioeffectx.h"

namespace {

// The buffer starts full of x, so the only terminator strlen can find in it is one float2string
// wrote. Eight characters before it is the limit.
std::string displayOf(float v) {
  char text[32];
  std::memset(text, 'x', sizeof text);
  AudioEffect::float2string(v, text);
  EXPECT_LE(std::strlen(text), 8u) << v;
  return text;
}

}  // namespace

// The decimal point and the minus sign each take one of the eight places: 1234567 still fits as
// "1234567.", while 12345678 and -1234567 would need nine and become "Huge". 0.7f lies just below
// 0.7, so cutting its digits off gives 0.699999.
TEST(VstLayer, NumberDisplayFillsEightCharacters) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0.000000"},      {1.5f, "1.500000"},        {-0.5f, "-0.50000"},
      {0.25f, "0.250000"},     {123.25f, "123.2500"},     {-20.0f, "-20.0000"},
      {1234567.0f, "1234567."}, {-123456.0f, "-123456."}, {12345678.0f, "Huge"},
      {-1234567.0f, "Huge"},   {0.7f, "0.699999"},  // truncated, not rounded
      {std::numeric_limits<float>::quiet_NaN(), "Huge"},
      {std::numeric_limits<float>::infinity(), "Huge"},
      {-std::numeric_limits<float>::infinity(), "Huge"},
  };
  for (const auto& c : cases) EXPECT_EQ(displayOf(c.value), c.text) << c.value;
}

TEST(VstLayer, IntegerDisplay) {
  struct Case {
    VstInt32 value;
    const char* text;
  } cases[] = {{0, "0"}, {-7, "-7"}, {12345678, "12345678"}, {-1234567, "-1234567"},
               {123456789, "Huge"}, {std::numeric_limits<VstInt32>::min(), "Huge"}};
  for (const auto& c : cases) {
    char text[16];
    AudioEffect::int2string(c.value, text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

namespace {

// Four programs make 3 the highest valid number. No request sends -100, so finding it in
// lastProgram proves setProgram was not called.
class ProbeEffect : public AudioEffectX {
 public:
  ProbeEffect() : AudioEffectX(nullptr, 4, 2) {}
  void processReplacing(float**, float**, VstInt32) override {}
  void setProgram(VstInt32 p) override { lastProgram = p; }
  VstInt32 lastProgram = -100;
};

}  // namespace

TEST(VstLayer, DispatcherBoundsProgramNumbersAndNullBuffers) {
  ProbeEffect fx;
  fx.dispatcher(effSetProgram, 0, 7, nullptr, 0);
  fx.dispatcher(effSetProgram, 0, -1, nullptr, 0);
  // The low 32 bits of this value are all zero: narrowed to VstInt32 before the range check, it
  // would pass as program 0.
  fx.dispatcher(effSetProgram, 0, VstIntPtr{1} << 40, nullptr, 0);
  EXPECT_EQ(fx.lastProgram, -100);
  fx.dispatcher(effSetProgram, 0, 3, nullptr, 0);
  EXPECT_EQ(fx.lastProgram, 3);

  // Each of these requests is sent with a null pointer and must answer 0.
  for (VstInt32 op : {effGetProgramName, effGetParamName, effGetParamDisplay, effGetParamLabel,
                      effGetEffectName, effCanDo, effGetChunk, effProcessEvents,
                      effGetOutputProperties, effGetParameterProperties, effEditGetRect})
    EXPECT_EQ(fx.dispatcher(op, 0, 0, nullptr, 0), 0) << op;
}
