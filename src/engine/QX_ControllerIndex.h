// The tags each MIDI controller drives, indexed from the controller map so that a
// controller costs a look-up, not a walk over every tag. Audio-thread state: rebuilt, in
// place and without allocating, when the map's version has moved since the last build.
#pragma once

#include <algorithm>
#include <cstdint>

#include "QX_EngineConstants.h"

class QX_ControllerIndex {
 public:
  // [audio] The tags mapped to controller, in tag order, as [first, last). mapOf(tag)
  // reads the map's entry of a tag; version is the map's version read before it.
  template <class MapOf>
  void tagsOf(int16_t controller, uint32_t version, MapOf&& mapOf, const int16_t*& first,
              const int16_t*& last) {
    if (!built || version != builtVersion) rebuild(version, mapOf);
    const Entry* lo = std::lower_bound(entries, entries + count, Entry{controller, 0});
    const Entry* hi = lo;
    while (hi < entries + count && hi->controller == controller) ++hi;
    first = &tags[lo - entries];
    last = &tags[hi - entries];
  }

 private:
  struct Entry {
    int16_t controller;
    int16_t tag;
    bool operator<(const Entry& o) const {
      return controller != o.controller ? controller < o.controller : tag < o.tag;
    }
  };

  template <class MapOf>
  void rebuild(uint32_t version, MapOf&& mapOf) {
    count = 0;
    for (int tag = 0; tag < qx::kHostParamCount; ++tag) {
      const int16_t c = mapOf(tag);
      if (c >= 0) entries[count++] = {c, static_cast<int16_t>(tag)};
    }
    std::sort(entries, entries + count);  // in place: no allocation
    for (int i = 0; i < count; ++i) tags[i] = entries[i].tag;
    builtVersion = version;
    built = true;
  }

  Entry entries[qx::kHostParamCount];
  int16_t tags[qx::kHostParamCount + 1];
  int count = 0;
  uint32_t builtVersion = 0;
  bool built = false;
};
