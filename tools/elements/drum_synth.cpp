// The recipes: oscillators with pitch sweeps, filtered noise and metallic square clusters
// under exponential decays; a small reverb of our own for the tail; a sample-and-hold,
// few-bit copy for the lo-fi layer. Decays are given as the time to fall by 60 dB.
#include "drum_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace dwkit {

namespace {

constexpr double kRate = kSynthRate;
constexpr double kTwoPi = 6.283185307179586;

// xorshift32: the same noise on every machine.
class Noise {
 public:
  // Zero is the one state xorshift cannot leave, so a zero seed becomes 1.
  explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
  // The state runs over 1 to 2^32-1, so the result stays strictly between -1 and 1; a state of
  // 2^31 gives 0.
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t state;
};

// A second-order section in direct form I, tuned as the usual analog prototypes.
class Biquad {
 public:
  static Biquad lowPass(double hz, double q) { return make(hz, q, 0); }
  static Biquad highPass(double hz, double q) { return make(hz, q, 1); }
  static Biquad bandPass(double hz, double q) { return make(hz, q, 2); }
  // Advances the filter by one sample, so an instance serves one stream, in order. The older
  // history values must be shifted before x1 and y1 are overwritten.
  double run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }

 private:
  static Biquad make(double hz, double q, int kind) {
    // The cap of 19845 Hz keeps w below pi, where sin(w) and with it alpha would reach zero.
    // Recipes do ask for more: a tom at pitch 8000 wants a band at 24000 Hz and gets the cap.
    const double w = kTwoPi * std::min(hz, 0.45 * kRate) / kRate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    // Every coefficient is divided by a0 here, so run() needs no division.
    const double a0 = 1 + alpha;
    Biquad f;
    if (kind == 0) {
      f.b0 = f.b2 = (1 - c) / 2 / a0;
      f.b1 = (1 - c) / a0;
    } else if (kind == 1) {
      f.b0 = f.b2 = (1 + c) / 2 / a0;
      f.b1 = -(1 + c) / a0;
    } else {
      // This scaling gives a gain of 1 at the centre frequency whatever q is, so q changes the
      // width and not the peak.
      f.b0 = alpha / a0;
      f.b1 = 0;
      f.b2 = -alpha / a0;
    }
    // The feedback terms are the same for all three kinds; the kinds differ in b0 to b2.
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
  }
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// 6.907755 is ln 1000, so the envelope is 1 at t = 0 and 0.001, or -60 dB, at t = decay. At 1.15 x
// decay, a length many layers use, it has fallen by 69 dB.
double decayEnvelope(double t, double decay) { return std::exp(-6.907755 * t / decay); }

int framesOf(double seconds) { return static_cast<int>(std::ceil(seconds * kRate)); }

// A layer of the given length from a function of the time in seconds.
std::vector<float> render(double seconds, const std::function<double(double)>& sample) {
  // sample is called once for each frame in rising time. The mutable lambdas passed in rely on
  // that, as they carry phase, noise and filter state from one call to the next.
  std::vector<float> out(static_cast<size_t>(framesOf(seconds)));
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(sample(static_cast<double>(i) / kRate));
  return out;
}

// Scales to the kit's peak and fades the last 10 ms, so every layer ends in silence.
void finish(std::vector<float>& s) {
  const size_t fade = std::min(s.size(), static_cast<size_t>(kRate / 100));
  // i counts back from the end: the last sample is multiplied by 0, the one before it by 1/441. A
  // layer shorter than 441 frames is faded over its whole length.
  for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  // The peak is measured after the fade, so the scaled layer reaches kPeak even if its loudest
  // sample lay in the faded part. A silent layer is left alone, which avoids dividing by zero.
  if (peak > 0)
    for (float& v : s) v *= kPeak / peak;
}

// The result is as long as the longest part; shorter parts add nothing past their end. The parts
// are read through pointers, so they must outlive the call.
std::vector<float> mix(std::initializer_list<std::pair<const std::vector<float>*, double>> parts) {
  size_t length = 0;
  for (const auto& [p, g] : parts) length = std::max(length, p->size());
  std::vector<float> out(length, 0.0f);
  for (const auto& [p, g] : parts)
    for (size_t i = 0; i < p->size(); ++i) out[i] += static_cast<float>(g * (*p)[i]);
  return out;
}

// A sine whose frequency falls from (1 + sweep) x hz to hz with the given time constant.
std::vector<float> sweptSine(double hz, double sweep, double sweepTime, double decay, double drive) {
  double phase = 0;
  return render(decay * 1.15, [=](double t) mutable {
    // The phase is summed step by step because the frequency moves; multiplying the current
    // frequency by t would bend the pitch wrongly. With hz 50 and sweep 2.5 the tone starts at 175
    // Hz and is near 96 Hz after one sweepTime.
    phase += kTwoPi * hz * (1 + sweep * std::exp(-t / sweepTime)) / kRate;
    // The envelope sits inside tanh, so the loud start is saturated and the quiet end stays close
    // to a plain sine. Dividing by tanh(drive) keeps the bound at 1 for every drive.
    return std::tanh(drive * std::sin(phase) * decayEnvelope(t, decay)) / std::tanh(drive);
  });
}

// Filtered noise under a decay, after an optional delay.
std::vector<float> filteredNoise(uint32_t seed, Biquad filter, double decay, double length, double gain = 1) {
  // The lambda below holds its own copies of noise and filter, so each call of this function
  // starts from the same seed and a filter at rest.
  Noise noise(seed);
  return render(length, [=](double t) mutable { return gain * filter.run(noise.next()) * decayEnvelope(t, decay); });
}

std::vector<float> click(uint32_t seed, double tone) {
  Noise noise(seed);
  // The cutoff moves from 1500 Hz at tone 0 to 6500 Hz at tone 1. The 50 ms length is ten time
  // constants of the slower part, the 1700 Hz ping.
  Biquad hp = Biquad::highPass(1500 + 5000 * tone, 0.7);
  return render(0.05, [=](double t) mutable {
    return hp.run(noise.next()) * std::exp(-t / 0.003) + 0.6 * std::sin(kTwoPi * 1700 * t) * std::exp(-t / 0.005);
  });
}

// Square waves at inharmonic ratios: the clang of hats, cymbals and bells.
std::vector<float> metallic(double base, const std::vector<double>& ratios, Biquad filter, double decay) {
  std::vector<double> phases(ratios.size(), 0.0);
  return render(decay * 1.15, [=](double t) mutable {
    double sum = 0;
    for (size_t k = 0; k < ratios.size(); ++k) {
      // Phases count cycles, not radians. Taking off the whole part keeps them in 0..1, so the
      // test against 0.5 picks the half of the square wave.
      phases[k] += base * ratios[k] / kRate;
      phases[k] -= std::floor(phases[k]);
      sum += phases[k] < 0.5 ? 1.0 : -1.0;
    }
    // Dividing by the number of squares bounds the filter's input to -1..1 however many ratios are
    // given.
    return filter.run(sum / static_cast<double>(ratios.size())) * decayEnvelope(t, decay);
  });
}

// A wet-only room: four damped feedback delays in parallel, two all-pass diffusers in
// series, after a short pre-delay; rt60 is the time the room takes to fall by 60 dB.
std::vector<float> reverbTail(const std::vector<float>& dry, double rt60, double tone) {
  // Delay lengths in frames, about 32 to 46 ms. They are primes, so the echoes of the four lines
  // seldom fall together and ring as one pitch.
  const int combs[] = {1423, 1597, 1861, 2039};
  const int diffusers[] = {353, 127};
  const int preDelay = static_cast<int>(0.012 * kRate);
  std::vector<float> out(dry.size() + static_cast<size_t>(framesOf(rt60 * 1.15)), 0.0f);
  std::vector<std::vector<double>> comb;
  std::vector<double> feedback, damp(4, 0.0);
  for (int d : combs) {
    comb.emplace_back(static_cast<size_t>(d), 0.0);
    // A trip through a line of d frames must lose its share of 60 dB. For d = 1423 and rt60 = 0.9
    // s the gain is about 0.78, or 2.15 dB a trip, and some 28 trips fit in rt60.
    feedback.push_back(std::pow(10.0, -3.0 * d / (rt60 * kRate)));
  }
  std::vector<std::vector<double>> diffuse;
  for (int d : diffusers) diffuse.emplace_back(static_cast<size_t>(d), 0.0);
  const double dampGain = 0.55 - 0.4 * tone;  // darker rooms lose highs faster
  for (size_t i = 0; i < out.size(); ++i) {
    // During the first 529 frames i - preDelay would wrap round as an unsigned number. dry.size()
    // stands for "no input" instead, and the next line reads it as silence, as it does past the
    // end of dry.
    const size_t from = i >= static_cast<size_t>(preDelay) ? i - preDelay : dry.size();
    const double x = from < dry.size() ? dry[from] : 0.0;
    double sum = 0;
    for (size_t k = 0; k < comb.size(); ++k) {
      std::vector<double>& line = comb[k];
      const size_t at = i % line.size();
      // The cell must be read before it is rewritten below: it still holds what was stored
      // line.size() frames ago, which is the delay.
      const double delayed = line[at];
      // A one-pole low-pass inside the loop with a gain of 1 at DC. Low frequencies thus decay by
      // feedback alone and keep rt60, while highs lose more on each trip.
      damp[k] = delayed * (1 - dampGain) + damp[k] * dampGain;
      line[at] = x + feedback[k] * damp[k];
      sum += delayed;
    }
    double y = sum / 4;
    for (std::vector<double>& line : diffuse) {
      const size_t at = i % line.size();
      const double delayed = line[at];
      line[at] = y + 0.5 * delayed;
      // Uses the value just stored, so the order of these two lines makes the all-pass. y then
      // feeds the next diffuser.
      y = delayed - 0.5 * line[at];
    }
    // The room fades in over its first 30 ms, so the tail does not restate the attack.
    const double t = static_cast<double>(i) / kRate;
    out[i] = static_cast<float>(y * std::min(1.0, t / 0.03));
  }
  return out;
}

// Held every fourth sample (about 11 kHz) and cut to 5 bits, then softened.
std::vector<float> loFi(const std::vector<float>& main) {
  std::vector<float> out(main.size());
  Biquad lp = Biquad::lowPass(5000, 0.7);
  float held = 0;
  for (size_t i = 0; i < main.size(); ++i) {
    // Dividing by kPeak needs main already scaled by finish(). It gives -15..15 after rounding, 31
    // levels: 0.21 becomes 6.3, then 6, then 0.2.
    if (i % 4 == 0) held = std::round(main[i] / kPeak * 15.0f) / 15.0f * kPeak;
    // The filter runs on every frame, repeated values included, so it rounds the stairs that the
    // holding makes.
    out[i] = static_cast<float>(lp.run(held));
  }
  return out;
}

uint32_t seedOf(const std::string& name, uint32_t salt) {
  // FNV-1a with the salt mixed into its start value. Recipes pass a different salt for each noise
  // source, so the layers of one element do not share a noise sequence. The unsigned
  // multiplication wraps by definition.
  uint32_t h = 2166136261u ^ salt;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

using Recipe = void (*)(const KitElement&, Layers&);

void kick(const KitElement& e, Layers& l) {
  // Starts at 3.5 times the pitch. Tone raises the drive from 1.2 to 2.2, so brighter kicks are
  // also more saturated.
  l.layer[kBody] = sweptSine(e.pitch, 2.5, 0.035, e.decay, 1.2 + e.tone);
  l.layer[kTransient] = click(seedOf(e.name, 1), e.tone);
  l.layer[kNoise] = filteredNoise(seedOf(e.name, 2), Biquad::lowPass(200 + 3000 * e.tone, 0.7), 0.12, 0.16);
  // The gains here act on raw layers, because synthesize() runs finish() on them only after the
  // recipe returns. The parts must be filled before this mix; tone 0.5 gives the click a gain of
  // 0.35.
  l.layer[kMain] = mix({{&l.layer[kBody], 1.0}, {&l.layer[kTransient], 0.25 + 0.2 * e.tone}, {&l.layer[kNoise], 0.3}});
}

void tom(const KitElement& e, Layers& l) {
  l.layer[kBody] = sweptSine(e.pitch, 0.7, 0.06, e.decay, 1.1);
  l.layer[kTransient] = click(seedOf(e.name, 1), e.tone);
  // The noise follows the element's pitch and decay, so a low, long tom gets low, long noise. Its
  // length lets it fall by 70 dB.
  l.layer[kNoise] = filteredNoise(seedOf(e.name, 2), Biquad::bandPass(e.pitch * 3, 1.2), e.decay * 0.3, e.decay * 0.35);
  l.layer[kMain] = mix({{&l.layer[kBody], 1.0}, {&l.layer[kTransient], 0.2}, {&l.layer[kNoise], 0.35}});
}

void snare(const KitElement& e, Layers& l) {
  // Both tones get less than half of the noise's decay, so the noise outlasts them.
  std::vector<float> low = sweptSine(e.pitch, 0.25, 0.02, e.decay * 0.45, 1.0);
  std::vector<float> high = sweptSine(e.pitch * 1.62, 0.2, 0.02, e.decay * 0.35, 1.0);
  l.layer[kBody] = mix({{&low, 0.7}, {&high, 0.4}});
  l.layer[kTransient] = click(seedOf(e.name, 1), e.tone);
  l.layer[kNoise] = filteredNoise(seedOf(e.name, 2), Biquad::highPass(1500 + 3500 * e.tone, 0.6), e.decay, e.decay * 1.15);
  l.layer[kMain] = mix({{&l.layer[kBody], 0.6}, {&l.layer[kNoise], 0.9}, {&l.layer[kTransient], 0.3}});
}

void clap(const KitElement& e, Layers& l) {
  const double bursts[] = {0.0, 0.009, 0.019, 0.031};
  Noise n1(seedOf(e.name, 1)), n2(seedOf(e.name, 2));
  Biquad b1 = Biquad::bandPass(e.pitch, 1.4), b2 = Biquad::bandPass(e.pitch * 0.9, 1.1);
  l.layer[kTransient] = render(0.06, [=](double t) mutable {
    double env = 0;
    // The strongest burst wins instead of the sum, so the envelope stays within 1. At 9 ms the
    // first burst has fallen to about 0.11 and the second jumps it back to 1.
    for (double start : bursts)
      if (t >= start) env = std::max(env, std::exp(-(t - start) / 0.004));
    return b1.run(n1.next()) * env;
  });
  l.layer[kBody] = render(0.031 + e.decay * 1.15, [=](double t) mutable {
    const double after = t - 0.031;
    // Noise and filter are not advanced before 31 ms, the start of the last burst. The 2 ms ramp
    // avoids a step where the body sets in.
    return after < 0 ? 0.0 : b2.run(n2.next()) * decayEnvelope(after, e.decay) * std::min(1.0, after / 0.002);
  });
  l.layer[kNoise] = filteredNoise(seedOf(e.name, 3), Biquad::highPass(2500 + 3000 * e.tone, 0.7), 0.08, 0.1);
  l.layer[kMain] = mix({{&l.layer[kTransient], 1.0}, {&l.layer[kBody], 0.8}, {&l.layer[kNoise], 0.2}});
}

void wood(const KitElement& e, Layers& l) {
  std::vector<float> low = sweptSine(e.pitch, 0.08, 0.01, e.decay, 1.0);
  // The upper tone, at 2.71 times the pitch, dies in half the time and leaves the low one ringing.
  std::vector<float> high = sweptSine(e.pitch * 2.71, 0.05, 0.01, e.decay * 0.5, 1.0);
  l.layer[kBody] = mix({{&low, 1.0}, {&high, 0.35}});
  l.layer[kTransient] = click(seedOf(e.name, 1), e.tone);
  l.layer[kNoise] = filteredNoise(seedOf(e.name, 2), Biquad::bandPass(e.pitch * 1.5, 2.0), e.decay * 0.6, e.decay * 0.7);
  l.layer[kMain] = mix({{&l.layer[kBody], 1.0}, {&l.layer[kTransient], 0.3}, {&l.layer[kNoise], 0.3}});
}

void bell(const KitElement& e, Layers& l) {
  // Both calls start from phase 0 with equal filters, so they give the same wave under different
  // decays. The mix is therefore one wave with a two-stage decay, a quick drop and then a long
  // ring.
  std::vector<float> fast = metallic(e.pitch, {1.0, 1.508}, Biquad::bandPass(e.pitch * 1.3, 1.6), e.decay * 0.15);
  std::vector<float> slow = metallic(e.pitch, {1.0, 1.508}, Biquad::bandPass(e.pitch * 1.3, 1.6), e.decay);
  l.layer[kBody] = mix({{&fast, 0.6}, {&slow, 0.5}});
  l.layer[kTransient] = click(seedOf(e.name, 1), e.tone);
  l.layer[kNoise] = filteredNoise(seedOf(e.name, 2), Biquad::bandPass(e.pitch * 2.2, 1.5), 0.05, 0.07);
  l.layer[kMain] = mix({{&l.layer[kBody], 1.0}, {&l.layer[kTransient], 0.15}, {&l.layer[kNoise], 0.2}});
}

// Hats and cymbals share one cluster; the cymbal rings lower and longer.
void metalVoice(const KitElement& e, Layers& l, double noiseShare) {
  const std::vector<double> ratios{1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637};
  // Pitch here places the filter, not the squares. At 6000 the squares start at 500 Hz while the
  // high-pass lies between 4800 and 6600 Hz by tone, so mostly their upper harmonics are heard.
  l.layer[kBody] = metallic(e.pitch / 12, ratios, Biquad::highPass(e.pitch * (0.8 + 0.3 * e.tone), 0.8), e.decay);
  Noise noise(seedOf(e.name, 1));
  Biquad hp = Biquad::highPass(e.pitch * 1.1, 0.7);
  l.layer[kTransient] = render(0.03, [=](double t) mutable { return hp.run(noise.next()) * std::exp(-t / 0.0035); });
  l.layer[kNoise] = filteredNoise(seedOf(e.name, 2), Biquad::highPass(e.pitch * 0.9, 0.7), e.decay * 0.8, e.decay * 0.92);
  l.layer[kMain] = mix({{&l.layer[kBody], 0.8}, {&l.layer[kNoise], noiseShare}, {&l.layer[kTransient], 0.3}});
}

// Apart from the element's own values, the two voices differ in this noise share and in their
// roomSeconds.
void hihat(const KitElement& e, Layers& l) { metalVoice(e, l, 0.6); }
void cymbal(const KitElement& e, Layers& l) { metalVoice(e, l, 0.9); }

struct VoiceRecipe {
  const char* voice;
  Recipe recipe;
  double roomSeconds;  // the reverb tail's decay
};
// The names are matched exactly against the voice word of the kit list; a voice without a row here
// makes synthesize() fail.
constexpr VoiceRecipe kRecipes[] = {
    {"kick", kick, 0.9},   {"tom", tom, 1.0},     {"snare", snare, 1.2}, {"clap", clap, 1.4},
    {"wood", wood, 0.8},   {"bell", bell, 1.0},   {"hihat", hihat, 0.9}, {"cymbal", cymbal, 1.8},
};

}  // namespace

bool synthesize(const KitElement& element, Layers& out, std::string& why) {
  for (const VoiceRecipe& r : kRecipes) {
    if (element.voice != r.voice) continue;
    out = Layers{};
    r.recipe(element, out);
    // Must come before the next two steps: loFi() quantizes relative to kPeak, and both copies are
    // made from the finished main layer.
    finish(out.layer[kMain]);
    out.layer[kLoFi] = loFi(out.layer[kMain]);
    out.layer[kTail] = reverbTail(out.layer[kMain], r.roomSeconds, element.tone);
    for (int role = 0; role < kRoleCount; ++role) finish(out.layer[role]);
    return true;
  }
  // Reached when no row matched; out has not been touched then.
  why = "no recipe for the voice \"" + element.voice + "\"";
  return false;
}

}  // namespace dwkit
