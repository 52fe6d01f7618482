// The classes that for now pass one input through, on a small table: a signal source feeds
// the passed pin and one other, a probe reads the copy and what it announces.
#include <gtest/gtest.h>

#include <vector>

#include "QX_DSP_Level_ABxC.h"
#include "QX_DSP_Saturation.h"
#include "QX_DSP_XMixVol.h"
#include "mixed_graph.h"

using namespace dwtest;

namespace {

constexpr int kSignalTag = 2400, kOtherTag = 2401;
constexpr int kModule = 1, kProbeIndex = 2;

LayoutTable passTable(int type, int signalPin, int otherPin) {
  LayoutTable t;
  t.module(kSignalSource, {tagLink(0, kSignalTag), tagLink(1, kOtherTag)});
  t.module(type, {moduleLink(static_cast<uint8_t>(signalPin), kSignalSource, 0),
                  moduleLink(static_cast<uint8_t>(otherPin), kSignalSource, 1)});
  t.module(kProbe, {moduleLink(0, static_cast<int16_t>(type), 0)});
  return t.end();
}

}  // namespace

// The signal exactly, live or constant, announced as it is; the other input changes
// nothing; asleep a hold period after the signal turned constant.
TEST(PassThrough, CopiesItsSignalAndItsAnnouncementsThenSleeps) {
  const struct {
    const char* what;
    int type, signalPin, otherPin;
  } cases[] = {{"level stage: C", 6167, QX_DSP_Level_ABxC::kInC, QX_DSP_Level_ABxC::kInA},
               {"dry/compressed mix: A", 6271, QX_DSP_XMixVol::kInA, QX_DSP_XMixVol::kInB},
               {"saturation: its input", 6297, QX_DSP_Saturation::kInAudio, QX_DSP_Saturation::kInDrive}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MixedGraph g(passTable(c.type, c.signalPin, c.otherPin));
    const auto out = g.render({liveAt(10, kSignalTag, 0.2f, 600), liveAt(10, kOtherTag, 0.9f, 300),
                               valueAt(500, kSignalTag, -0.3f), valueAt(600, kOtherTag, 0.5f)},
                              1000)[0];
    for (uint64_t t = 10; t < 500; ++t)
      ASSERT_EQ(out[t - 1], 0.2f + 0.6f * SignalSource::liveWiggle(0, t)) << t;
    for (uint64_t t = 500; t <= 1000; ++t) ASSERT_EQ(out[t - 1], -0.3f) << t;
    std::vector<std::pair<uint64_t, int16_t>> announced;
    for (const Received& r : appliedTo(kProbeIndex, 0))
      if (r.time >= 10) announced.push_back({r.time, r.active});
    EXPECT_EQ(announced, (std::vector<std::pair<uint64_t, int16_t>>{{10, 1}, {500, 0}}));
    EXPECT_TRUE(g.runState(kModule) & QX_ModuleBase::kAsleep);
  }
}
