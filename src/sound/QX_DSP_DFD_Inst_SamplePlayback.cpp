#include "QX_DSP_DFD_Inst_SamplePlayback.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "QX_BlockMath.h"
#include "QX_VoiceAllocator.h"

using Player = QX_DSP_DFD_Inst_SamplePlayback;
using qx::element::DirectoryEntry;

namespace {

// How an entry's frames are stored: interleaved channels of floats or signed 16-bit
// integers, read through memcpy since the block is plain bytes.
template <int Channels, bool SixteenBit>
struct Format {
  static constexpr int kChannels = Channels;
  static float value(const uint8_t* data, int64_t frame, int channel) {
    const int64_t index = frame * Channels + channel;
    if constexpr (SixteenBit) {
      return static_cast<float>(raw16(data, index)) * Player::kSixteenBitScale;
    } else {
      float v;
      std::memcpy(&v, data + index * 4, sizeof v);
      return v;
    }
  }
  // The values of four frames (each frame[j] + offset), with the same conversion.
  static __m128 four(const uint8_t* data, const int32_t* frame, int offset, int channel) {
    int64_t index[4];
    for (int j = 0; j < 4; ++j) index[j] = (static_cast<int64_t>(frame[j]) + offset) * Channels + channel;
    if constexpr (SixteenBit) {
      const __m128i s = _mm_set_epi32(raw16(data, index[3]), raw16(data, index[2]),
                                      raw16(data, index[1]), raw16(data, index[0]));
      return _mm_mul_ps(_mm_cvtepi32_ps(s), _mm_set1_ps(Player::kSixteenBitScale));
    } else {
      float v[4];
      for (int j = 0; j < 4; ++j) std::memcpy(&v[j], data + index[j] * 4, sizeof(float));
      return _mm_loadu_ps(v);
    }
  }
  // y[k - first] = the values of frames frame[j] + k for k = first .. last, four lanes
  // each. A mono entry's frames are adjacent, so the window of each lane is one load when
  // it spans two or four frames; other windows gather value by value.
  template <int First, int Last>
  static void window(const uint8_t* data, const int32_t* frame, __m128* y) {
    constexpr int kWidth = Last - First + 1;
    const uint8_t* at[4];
    for (int j = 0; j < 4; ++j)
      at[j] = data + (static_cast<int64_t>(frame[j]) + First) * (SixteenBit ? 2 : 4);
    if constexpr (Channels == 1 && SixteenBit && (kWidth == 2 || kWidth == 4)) {
      __m128i w[4];
      for (int j = 0; j < 4; ++j) w[j] = load<kWidth * 2>(at[j]);
      const __m128 scale = _mm_set1_ps(Player::kSixteenBitScale);
      // An int32 lane whose high half holds a value, sign-extended and scaled.
      auto convert = [&](__m128i v) { return _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(v, 16)), scale); };
      if constexpr (kWidth == 2) {
        // Lane j's int32 holds frame f (low half) and f + 1 (high half).
        const __m128i pairs = _mm_unpacklo_epi64(_mm_unpacklo_epi32(w[0], w[1]), _mm_unpacklo_epi32(w[2], w[3]));
        y[0] = convert(_mm_slli_epi32(pairs, 16));
        y[1] = convert(pairs);
      } else {
        // A 4 x 4 transpose of int16: offsets 0, 1 of lanes 0..3, then offsets 2, 3.
        const __m128i t01 = _mm_unpacklo_epi16(w[0], w[1]), t23 = _mm_unpacklo_epi16(w[2], w[3]);
        const __m128i k01 = _mm_unpacklo_epi32(t01, t23), k23 = _mm_unpackhi_epi32(t01, t23);
        y[0] = convert(_mm_unpacklo_epi16(k01, k01));
        y[1] = convert(_mm_unpackhi_epi16(k01, k01));
        y[2] = convert(_mm_unpacklo_epi16(k23, k23));
        y[3] = convert(_mm_unpackhi_epi16(k23, k23));
      }
    } else if constexpr (Channels == 1 && !SixteenBit && kWidth == 2) {
      const __m128 l01 = _mm_castsi128_ps(_mm_unpacklo_epi64(load<8>(at[0]), load<8>(at[1])));
      const __m128 l23 = _mm_castsi128_ps(_mm_unpacklo_epi64(load<8>(at[2]), load<8>(at[3])));
      y[0] = _mm_shuffle_ps(l01, l23, _MM_SHUFFLE(2, 0, 2, 0));
      y[1] = _mm_shuffle_ps(l01, l23, _MM_SHUFFLE(3, 1, 3, 1));
    } else if constexpr (Channels == 1 && !SixteenBit && kWidth == 4) {
      __m128 r0 = _mm_loadu_ps(reinterpret_cast<const float*>(at[0]));
      __m128 r1 = _mm_loadu_ps(reinterpret_cast<const float*>(at[1]));
      __m128 r2 = _mm_loadu_ps(reinterpret_cast<const float*>(at[2]));
      __m128 r3 = _mm_loadu_ps(reinterpret_cast<const float*>(at[3]));
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      y[0] = r0, y[1] = r1, y[2] = r2, y[3] = r3;
    } else {
      for (int k = First; k <= Last; ++k) y[k - First] = four(data, frame, k, 0);
    }
  }
  // Bytes bytes from p into the low end of a register.
  template <int Bytes>
  static __m128i load(const uint8_t* p) {
    if constexpr (Bytes == 4) {
      int32_t v;
      std::memcpy(&v, p, 4);
      return _mm_cvtsi32_si128(v);
    } else {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    }
  }
  static int16_t raw16(const uint8_t* data, int64_t index) {
    int16_t s;
    std::memcpy(&s, data + index * 2, sizeof s);
    return s;
  }
};
using Mono32 = Format<1, false>;
using Stereo32 = Format<2, false>;
using Mono16 = Format<1, true>;
using Stereo16 = Format<2, true>;


// The frames around frame f that each kind reads.
constexpr int firstNeighbour(int kind) {
  return kind == Player::kSpline5 ? -2 : (kind == Player::kCubicHermite || kind == Player::kHermite4pt3o) ? -1 : 0;
}
constexpr int lastNeighbour(int kind) {
  return kind == Player::kSpline5 ? 3 : (kind == Player::kCubicHermite || kind == Player::kHermite4pt3o) ? 2 : kind == Player::kLinear ? 1 : 0;
}

// Four samples' values in SSE lanes, so that one interpolation formula serves a sample
// and four: each lane takes the operations a single float would, in the same order.
struct Lanes {
  __m128 v;
};
inline Lanes operator+(Lanes a, Lanes b) { return {_mm_add_ps(a.v, b.v)}; }
inline Lanes operator-(Lanes a, Lanes b) { return {_mm_sub_ps(a.v, b.v)}; }
inline Lanes operator*(Lanes a, Lanes b) { return {_mm_mul_ps(a.v, b.v)}; }
inline Lanes operator*(float a, Lanes b) { return {_mm_mul_ps(_mm_set1_ps(a), b.v)}; }
inline Lanes operator*(Lanes a, float b) { return {_mm_mul_ps(a.v, _mm_set1_ps(b))}; }

// The position of the i-th sample of a stretch at a constant step. From a start on the
// step's grid (frame 0, a loop's start) and below 2^29 frames every add of the float step
// is exact, so this is the sum the sample-by-sample loop reaches; from a start between
// (an offset) the two differ only in the last bits of a double.
double positionAt(double start, float step, int64_t i) {
  return static_cast<double>(i) * static_cast<double>(step) + start;
}

// How many samples from a position inside the entry, at most limit, stay before end.
int64_t samplesBeforeEnd(double start, float step, double end, int64_t limit) {
  // The quotient rounded up, near enough: the two walks below settle the last sample.
  const double estimate = (end - start) / static_cast<double>(step) + 1.0;
  int64_t n = estimate < static_cast<double>(limit) ? std::max<int64_t>(1, static_cast<int64_t>(estimate)) : limit;
  while (n > 1 && positionAt(start, step, n - 1) >= end) --n;
  while (n < limit && positionAt(start, step, n) < end) ++n;
  return n;
}

// The fraction a position past the end had; 0 for one too large to have any.
float fractionPast(double position) {
  const double fraction = position - std::floor(position);
  return fraction >= 0.0 && fraction < 1.0 ? static_cast<float>(fraction) : 0.0f;
}

// One channel's value between frame 0 and 1 of y (y[-2] .. y[3] readable) at the
// fraction x: a float, or four samples' in SSE lanes.
template <int Kind, class T>
T interpolate(const T* y, T x) {
  if constexpr (Kind == Player::kNone) {
    return y[0];
  } else if constexpr (Kind == Player::kLinear) {
    return y[0] + (y[1] - y[0]) * x;
  } else if constexpr (Kind == Player::kSpline5) {
    const T a1 = 16.0f * (y[1] - y[-1]) + 2.0f * (y[-2] - y[2]);
    const T a2 = 16.0f * (y[1] + y[-1]) - y[-2] - 30.0f * y[0] - y[2];
    const T a3 = 66.0f * y[1] - 70.0f * y[0] - 33.0f * y[2] + 39.0f * y[-1] + 7.0f * y[3] - 9.0f * y[-2];
    const T a4 = 126.0f * y[0] - 124.0f * y[1] + 61.0f * y[2] - 64.0f * y[-1] - 12.0f * y[3] + 13.0f * y[-2];
    const T a5 = 50.0f * (y[1] - y[0]) + 25.0f * (y[-1] - y[2]) + 5.0f * (y[3] - y[-2]);
    return y[0] + x * 0.041666668f * (a1 + x * (a2 + x * (a3 + x * (a4 + x * a5))));
  } else if constexpr (Kind == Player::kCubicHermite) {
    const T c1 = 0.5f * (y[1] - y[-1]);
    const T c2 = 2.0f * y[1] + y[-1] - 0.5f * (5.0f * y[0] + y[2]);
    const T c3 = 0.5f * (3.0f * (y[0] - y[1]) - y[-1] + y[2]);
    return ((c3 * x + c2) * x + c1) * x + y[0];
  } else {
    const T c1 = 0.5f * (y[1] - y[-1]);
    const T c2 = y[-1] - 2.5f * y[0] + 2.0f * y[1] - 0.5f * y[2];
    const T c3 = 1.5f * (y[0] - y[1]) + 0.5f * (y[2] - y[-1]);
    return ((c3 * x + c2) * x + c1) * x + y[0];
  }
}

// The interpolated value of the frame f + x, on both outputs (mono: the same); right is
// null while nothing reads that output.
template <class F, int Kind>
void oneFrame(const uint8_t* data, int64_t f, float x, float* left, float* right) {
  constexpr int kFirst = firstNeighbour(Kind), kLast = lastNeighbour(Kind);
  float out[F::kChannels];
  for (int c = 0; c < F::kChannels; ++c) {
    float y[6];
    for (int k = kFirst; k <= kLast; ++k) y[k + 2] = F::value(data, f + k, c);
    out[c] = interpolate<Kind>(y + 2, x);
  }
  *left = out[0];
  if (right) *right = out[F::kChannels - 1];
}

}  // namespace


Player::QX_DSP_DFD_Inst_SamplePlayback(QX_EngineFace* engine, int inVoiceGroup,
                                       QX_VoiceAllocator* allocator, int voice)
    : QX_DSPModule(engine, inVoiceGroup),
      allocator(allocator),
      voice(voice),
      left(allocateOutputBuffer(kOutLeft)),
      right(allocateOutputBuffer(kOutRight)) {}

void Player::open() {
  useRoutine(&Player::SubProcess_SLEEP);
  holdCounter = 0;
  entryNumber = -1;
  startOffset = 0.0f;
  rateLive = 0;
  unity = pendingUnity = 1;
  staticStep = 1.0f;
  stepRatio = 44100.0f / static_cast<float>(engine->sampleRateInt()) * 10.0f;
  lastAnnounced = -1;
}

void Player::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  if (inPin == kInNotice || inPin == kInSecondNotice) noticePin = inPin;
  if (inPin == kInRate) rateSource = static_cast<const float*>(pointer);
}

void Player::OutputLinked(int16_t outPin) {
  if (outPin == kOutUserByte) userByteLinked = true;
  if (outPin == kOutRight) rightLinked = true;
}

void Player::UpdateInputs(QX_LinkMsg* m, int64_t position) {
  holdCounter = 2 * blockSize;
  switch (m->inPin) {
    case kInElement:
      element = static_cast<const QX_ElementDescriptor*>(m->pointer);
      directory = element ? element->directory : nullptr;
      if (!element) useRoutine(&Player::SubProcess_ZERO);
      break;
    case kInEntry: entryNumber = static_cast<uint16_t>(m->intValue); break;
    case kInTrigger:
      if (m->intValue > 0) trigger();
      break;
    case kInRate: setRate(m, position); break;
    case kInStartOffset: startOffset = m->floatValue; break;
    case kInLoop: loopWord = m->intValue; break;
    case kInEnable: enabled = m->floatValue > 0.0f; break;
    case kInInterpolation: interpolation = m->intValue; break;
    case kInVoiceOffRequest: voiceOffRequested = true; break;
    default: break;
  }
}

// A constant rate within the unity band lets the next note copy frames; anything else
// stops the copying at once, in the note that plays.
void Player::setRate(const QX_LinkMsg* m, int64_t position) {
  rateLive = m->active != 0 && rateSource ? 1 : 0;
  if (!rateLive) {
    staticStep = sampleAt(kInRate, position) * entryRatio;
    if (staticStep >= kUnityLow && staticStep <= kUnityHigh) {
      pendingUnity = 1;
      return;
    }
  }
  unity = pendingUnity = 0;
}

// The entry a trigger may start, or null: an element, a loaded and non-empty entry of
// one or two channels, and the player enabled.
const DirectoryEntry* Player::playableEntry() const {
  if (!enabled || !element || !directory || !element->sampleTable) return nullptr;
  if (entryNumber < 0 || entryNumber >= element->entryCount ||
      entryNumber >= static_cast<int32_t>(qx::element::kMaxEntries))
    return nullptr;
  if (!element->sampleTable[entryNumber]) return nullptr;
  const DirectoryEntry& e = directory[entryNumber];
  if (e.remainder == 0 || e.frames <= 0) return nullptr;
  if (e.channels() != 1 && e.channels() != 2) return nullptr;
  return &e;
}

void Player::trigger() {
  const DirectoryEntry* e = playableEntry();
  if (!e) return;
  userByte = e->userByte();
  entryRatio = static_cast<float>(e->sampleRate) / static_cast<float>(engine->sampleRateInt()) * 10.0f;
  if (userByteLinked) SendMsg(blockStartTime, kOutUserByte, 0, userByte, 0.0f, nullptr);
  notify(kNoticeStart);
  sampleData = qx::element::entryData(element->sampleTable[entryNumber]);
  unity = pendingUnity;
  stepRatio = entryRatio;
  // The entry's frames per millisecond times the offset in milliseconds. It stays a
  // double until the play routine has compared it with the end: a large offset would
  // overflow any int.
  const double start = static_cast<double>(e->sampleRate) * (static_cast<double>(startOffset) * 10.0) / 1000.0;
  playPosition = start < 0.0 ? 0.0 : start;
  endFrame = e->frames;
  loopStart = loopWord ? 0 : -1;
  useRoutine(routineFor(interpolation, e->channels(), e->is16Bit()));
}

Player::Play Player::routineFor(int32_t kind, int channels, bool sixteenBit) {
  static constexpr Play routines[5][4] = {
      {&Player::SubProcess_PLAY_Mono32_None, &Player::SubProcess_PLAY_Stereo32_None,
       &Player::SubProcess_PLAY_Mono16_None, &Player::SubProcess_PLAY_Stereo16_None},
      {&Player::SubProcess_PLAY_Mono32_Linear, &Player::SubProcess_PLAY_Stereo32_Linear,
       &Player::SubProcess_PLAY_Mono16_Linear, &Player::SubProcess_PLAY_Stereo16_Linear},
      {&Player::SubProcess_PLAY_Mono32_Spline5, &Player::SubProcess_PLAY_Stereo32_Spline5,
       &Player::SubProcess_PLAY_Mono16_Spline5, &Player::SubProcess_PLAY_Stereo16_Spline5},
      {&Player::SubProcess_PLAY_Mono32_CubicHermite, &Player::SubProcess_PLAY_Stereo32_CubicHermite,
       &Player::SubProcess_PLAY_Mono16_CubicHermite, &Player::SubProcess_PLAY_Stereo16_CubicHermite},
      {&Player::SubProcess_PLAY_Mono32_Hermite4pt3o, &Player::SubProcess_PLAY_Stereo32_Hermite4pt3o,
       &Player::SubProcess_PLAY_Mono16_Hermite4pt3o, &Player::SubProcess_PLAY_Stereo16_Hermite4pt3o},
  };
  const int row = kind >= kNone && kind <= kHermite4pt3o ? kind + 1 : kLinear + 1;
  const int column = (channels == 2 ? 1 : 0) + (sixteenBit ? 2 : 0);
  return routines[row][column];
}

// True when nothing reads this run's samples: the right output has no reader and the one
// input the left output feeds says it does not depend on them until the run's end. The
// position, the loop and the end then move on as if the samples were written.
bool Player::nothingHears(int64_t count) {
  if (rightLinked) return false;
  if (!readerKnown) findReader();
  return reader && reader->InputUnheard(readerPin, blockStartTime + static_cast<uint64_t>(count), moduleIndex);
}

// The module and pin the left output feeds, when it feeds exactly one input; kept in the
// player's own fields, since the link lists sit in memory no run otherwise touches.
void Player::findReader() {
  readerKnown = true;
  const ModuleLink* link = outputLinks[kOutLeft];
  if (!link || link->next || link->count > 0) return;
  reader = moduleAt(link->targetIndex);
  readerPin = link->inPin;
}

void Player::notify(int32_t value) {
  if (!noticePin || !inputSources[noticePin]) return;
  noticeRecord = DSP_MSG{static_cast<uint64_t>(noticePin + 1), value, 0.0f};
  inputSources[noticePin]->MsgFromOutputLink(&noticeRecord);
}

void Player::announceBoth(int32_t live) {
  if (lastAnnounced == live) return;
  lastAnnounced = live;
  SendMsg(blockStartTime, kOutLeft, static_cast<int16_t>(live), 0, 0.0f, nullptr);
  SendMsg(blockStartTime, kOutRight, static_cast<int16_t>(live), 0, 0.0f, nullptr);
}

// One run of a note: the path (live rate, copy, constant rate) is chosen once per run;
// when the entry ends the rest of the run is zeros and the next run is SubProcess_ZERO.
template <class F, int Kind>
void Player::play(int64_t position, int64_t count) {
  announceBoth(1);
  float* l = left + position;
  float* r = rightLinked ? right + position : nullptr;
  const bool write = !nothingHears(count);
  int64_t written;
  if (rateLive) written = playStepped<F, Kind, true>(l, r, position, count, write);
  else if (unity) written = copyFrames<F>(l, r, count, write);
  else written = playStepped<F, Kind, false>(l, r, position, count, write);
  if (written == count) return;
  qx::block::fill(l + written, count - written, 0.0f);
  if (r) qx::block::fill(r + written, count - written, 0.0f);
  useRoutine(&Player::SubProcess_ZERO);
}

// Interpolated frames, one step per output sample. The position is compared with the end
// and with frame 0 while it is a double; only a position inside the entry becomes a frame
// number. A position below 0 or NaN ends the note; one at or past the end loops (the
// fraction it had is read once, then dropped) or ends it.
template <class F, int Kind, bool LiveRate>
int64_t Player::playStepped(float* l, float* r, int64_t position, int64_t count, bool write) {
  // Locals, so that the stores to the outputs cannot make the compiler reload them.
  const uint8_t* const data = sampleData;
  const double end = endFrame;
  const int32_t loop = loopStart;
  const float ratio = stepRatio;
  const float fixedStep = staticStep;
  const float* const rate = LiveRate ? rateSource + position : nullptr;
  double pos = playPosition;
  int64_t i = 0;
  for (; i < count; ++i) {
    if constexpr (!LiveRate) {
      // Inside the entry at a constant forward step: the stretch up to the end at once.
      if (fixedStep > 0.0f && pos >= 0.0 && pos < end) {
        const int64_t n = samplesBeforeEnd(pos, fixedStep, end, count - i);
        if (write) constantStretch<F, Kind>(l + i, r ? r + i : nullptr, pos, fixedStep, n);
        pos = positionAt(pos, fixedStep, n);
        i += n - 1;
        continue;
      }
    }
    double base;
    int64_t f;
    float x;
    if (pos >= end) {
      if (loop < 0) break;
      f = loop;
      base = loop;
      x = fractionPast(pos);
    } else if (pos >= 0.0) {
      f = static_cast<int64_t>(pos);
      base = pos;
      x = static_cast<float>(pos - static_cast<double>(f));
    } else {
      break;
    }
    if (write) oneFrame<F, Kind>(data, f, x, l + i, r ? r + i : nullptr);
    const float step = LiveRate ? rate[i] * ratio : fixedStep;
    pos = base + step;
  }
  playPosition = pos;
  return i;
}

// n samples at a constant step from a position whose n steps all stay inside the entry,
// four at a time, with the products of the one-by-one loop.
template <class F, int Kind>
void Player::constantStretch(float* l, float* r, double start, float step, int64_t n) const {
  constexpr int kFirst = firstNeighbour(Kind), kLast = lastNeighbour(Kind);
  const uint8_t* const data = sampleData;
  const __m128d step2 = _mm_set1_pd(static_cast<double>(step)), start2 = _mm_set1_pd(start);
  // Sample indexes as doubles: counting up by 4 is exact.
  __m128d indexLo = _mm_set_pd(1.0, 0.0), indexHi = _mm_set_pd(3.0, 2.0);
  const __m128d four = _mm_set1_pd(4.0);
  int64_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128d lo = _mm_add_pd(_mm_mul_pd(indexLo, step2), start2);
    const __m128d hi = _mm_add_pd(_mm_mul_pd(indexHi, step2), start2);
    indexLo = _mm_add_pd(indexLo, four);
    indexHi = _mm_add_pd(indexHi, four);
    const __m128i flo = _mm_cvttpd_epi32(lo), fhi = _mm_cvttpd_epi32(hi);
    // The frame numbers straight from the registers: a store and four loads cost more.
    const int64_t low = _mm_cvtsi128_si64(flo), high = _mm_cvtsi128_si64(fhi);
    const int32_t frame[4] = {static_cast<int32_t>(low), static_cast<int32_t>(low >> 32),
                              static_cast<int32_t>(high), static_cast<int32_t>(high >> 32)};
    const Lanes x{_mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(lo, _mm_cvtepi32_pd(flo))),
                                _mm_cvtpd_ps(_mm_sub_pd(hi, _mm_cvtepi32_pd(fhi))))};
    Lanes out[F::kChannels];
    for (int c = 0; c < F::kChannels; ++c) {
      __m128 v[6];
      if (F::kChannels == 1) F::template window<kFirst, kLast>(data, frame, v + kFirst + 2);
      else
        for (int k = kFirst; k <= kLast; ++k) v[k + 2] = F::four(data, frame, k, c);
      Lanes y[6];
      for (int k = kFirst; k <= kLast; ++k) y[k + 2] = {v[k + 2]};
      out[c] = interpolate<Kind>(y + 2, x);
    }
    _mm_storeu_ps(l + i, out[0].v);
    if (r) _mm_storeu_ps(r + i, out[F::kChannels - 1].v);
  }
  for (; i < n; ++i) {
    const double pos = positionAt(start, step, i);
    const auto f = static_cast<int64_t>(pos);
    const auto x = static_cast<float>(pos - static_cast<double>(f));
    oneFrame<F, Kind>(data, f, x, l + i, r ? r + i : nullptr);
  }
}

// Whole frames, one per output sample, checked against the end only where a stretch of
// the run reaches it. The fraction of the position is kept for a later stepped run.
// n whole frames from frame f to both outputs. Mono 16-bit entries, the kit's, convert
// eight frames at a time; the products are the same as one by one.
template <class F>
void copyRun(float* l, float* r, const uint8_t* data, int64_t f, int64_t n) {
  int64_t k = 0;
  if constexpr (F::kChannels == 1 && std::is_same_v<F, Mono16>) {
    const __m128 scale = _mm_set1_ps(Player::kSixteenBitScale);
    const auto* frames = data + 2 * f;
    for (; k + 8 <= n; k += 8) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frames + 2 * k));
      const __m128 lo = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(s, s), 16));
      const __m128 hi = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(s, s), 16));
      const __m128 a = _mm_mul_ps(lo, scale), b = _mm_mul_ps(hi, scale);
      _mm_storeu_ps(l + k, a);
      _mm_storeu_ps(l + k + 4, b);
      if (r) {
        _mm_storeu_ps(r + k, a);
        _mm_storeu_ps(r + k + 4, b);
      }
    }
  }
  for (; k < n; ++k) {
    l[k] = F::value(data, f + k, 0);
    if (r) r[k] = F::value(data, f + k, F::kChannels - 1);
  }
}

template <class F>
int64_t Player::copyFrames(float* l, float* r, int64_t count, bool write) {
  const uint8_t* const data = sampleData;
  const double pos = playPosition;
  if (!(pos >= 0.0)) return 0;
  const int64_t end = endFrame;
  int64_t f;
  double fraction;
  if (pos >= static_cast<double>(end)) {
    f = end;
    fraction = fractionPast(pos);
  } else {
    f = static_cast<int64_t>(pos);
    fraction = pos - static_cast<double>(f);
  }
  int64_t i = 0;
  while (i < count) {
    if (f >= end) {
      if (loopStart < 0) break;
      f = loopStart;
    }
    const int64_t n = std::min(count - i, end - f);
    if (write) copyRun<F>(l + i, r ? r + i : nullptr, data, f, n);
    i += n;
    f += n;
  }
  playPosition = static_cast<double>(f) + fraction;
  if (write) prefetchFrames<F>(f, count);
  return i;
}

// Asks for the frames the next run will read while this sub-block's other work goes on:
// dozens of notes each read a stretch of their entry every run that no cache holds yet.
template <class F>
void Player::prefetchFrames(int64_t from, int64_t frames) const {
  constexpr int64_t kBytes = F::kChannels * (std::is_same_v<F, Mono16> || std::is_same_v<F, Stereo16> ? 2 : 4);
  const int64_t last = std::min<int64_t>(from + frames, endFrame) - 1;
  for (int64_t b = from * kBytes; b <= last * kBytes; b += 64)
    _mm_prefetch(reinterpret_cast<const char*>(sampleData + b), _MM_HINT_T0);
}

#define QX_PLAY_ROUTINE(Name, F, Kind) \
  void Player::SubProcess_PLAY_##Name(int64_t position, int64_t count) { play<F, Kind>(position, count); }
QX_PLAY_ROUTINE(Mono32_None, Mono32, kNone)
QX_PLAY_ROUTINE(Stereo32_None, Stereo32, kNone)
QX_PLAY_ROUTINE(Mono16_None, Mono16, kNone)
QX_PLAY_ROUTINE(Stereo16_None, Stereo16, kNone)
QX_PLAY_ROUTINE(Mono32_Linear, Mono32, kLinear)
QX_PLAY_ROUTINE(Stereo32_Linear, Stereo32, kLinear)
QX_PLAY_ROUTINE(Mono16_Linear, Mono16, kLinear)
QX_PLAY_ROUTINE(Stereo16_Linear, Stereo16, kLinear)
QX_PLAY_ROUTINE(Mono32_Spline5, Mono32, kSpline5)
QX_PLAY_ROUTINE(Stereo32_Spline5, Stereo32, kSpline5)
QX_PLAY_ROUTINE(Mono16_Spline5, Mono16, kSpline5)
QX_PLAY_ROUTINE(Stereo16_Spline5, Stereo16, kSpline5)
QX_PLAY_ROUTINE(Mono32_CubicHermite, Mono32, kCubicHermite)
QX_PLAY_ROUTINE(Stereo32_CubicHermite, Stereo32, kCubicHermite)
QX_PLAY_ROUTINE(Mono16_CubicHermite, Mono16, kCubicHermite)
QX_PLAY_ROUTINE(Stereo16_CubicHermite, Stereo16, kCubicHermite)
QX_PLAY_ROUTINE(Mono32_Hermite4pt3o, Mono32, kHermite4pt3o)
QX_PLAY_ROUTINE(Stereo32_Hermite4pt3o, Stereo32, kHermite4pt3o)
QX_PLAY_ROUTINE(Mono16_Hermite4pt3o, Mono16, kHermite4pt3o)
QX_PLAY_ROUTINE(Stereo16_Hermite4pt3o, Stereo16, kHermite4pt3o)
#undef QX_PLAY_ROUTINE

void Player::SubProcess_ZERO(int64_t position, int64_t count) {
  if (lastAnnounced != 0) {
    announceBoth(0);
    notify(kNoticeStop);
  }
  qx::block::fill(left + position, count, 0.0f);
  if (rightLinked) qx::block::fill(right + position, count, 0.0f);
  if (holdRunsOut(count)) {
    useRoutine(&Player::SubProcess_SLEEP);
    sleepNow();
    if (voiceOffRequested && allocator) allocator->Voice_OFF(static_cast<int16_t>(voice));
  }
}

void Player::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }
