// The constants the layout feeds into inputs.
#include <initializer_list>

#include "QX_DrumGraph.h"

namespace {

struct FixedValues {
  float v[256] = {};
  constexpr FixedValues() {
    int i = 0;
    for (; i <= 50; ++i) v[i] = static_cast<float>(i);
    v[39] = 38;
    // The loop above leaves i at 51, and the runs below append in order: entries 51 to 55 hold 60
    // to 100, 56 to 91 hold 125 to 1000 and 92 to 126 hold 1250 to 9750. A value inserted in
    // between renumbers the later entries, and links name entries by number.
    for (int x = 60; x <= 100; x += 10) v[i++] = static_cast<float>(x);
    for (int x = 125; x <= 1000; x += 25) v[i++] = static_cast<float>(x);
    for (int x = 1250; x <= 9750; x += 250) v[i++] = static_cast<float>(x);
    for (float x : {-1.0f, -5.0f, -10.0f}) v[i++] = x;
    for (int x = 1; x <= 9; ++x) v[i++] = static_cast<float>(x) / 10.0f;
    for (float x : {2200.0f, 2400.0f, 4100.0f, 4200.0f, 6100.0f, 12000.0f, 9.8f, -2.0f, 11.0f,
                    0.2f, 9.2f, -20.0f, -114.0f, 0.00133f, 3.3333f, -4.25f, 0.001f, -200.0f})
      v[i++] = x;
  }
};

constexpr FixedValues kFixed;
static_assert(kFixed.v[55] == 100 && kFixed.v[91] == 1000 && kFixed.v[126] == 9750);
static_assert(kFixed.v[127] == -1 && kFixed.v[156] == -200 && kFixed.v[157] == 0);

}  // namespace

// The reference keeps the length 256 in its type; entries from 157 on are 0.
const float (&Fixed_DSP_Values_Table)[256] = kFixed.v;
