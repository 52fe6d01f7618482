// The records that travel between modules: queued messages, fan-out links and the small
// record a module hands back to the module feeding one of its inputs.
#pragma once

#include <cstdint>

// One queued message. Queues are doubly linked in time order; equal times keep arrival order.
struct QX_LinkMsg {
  uint64_t time;      // absolute sample time at which it applies
  int16_t inPin;
  int16_t active;     // non-zero: the source now changes every sample
  int32_t intValue;
  float floatValue;
  void* pointer;      // a tag's DSP value, a program text slot, module data, or none
  QX_LinkMsg* newer;
  QX_LinkMsg* older;
};

// One fan-out link of an output pin or a tag: count targets (0 = one) from targetIndex,
// step apart.
struct ModuleLink {
  int16_t targetIndex;
  int16_t inPin;
  int16_t count;
  int16_t step;
  ModuleLink* next;
};

// Handed by pointer to a module's input source; only read during the call.
struct DSP_MSG {
  uint64_t time;
  int32_t intValue;
  float floatValue;
};

// Calls visit(targetIndex, inPin) for every target of every link of a list, in order.
template <class Visit>
void QX_ForEachTarget(const ModuleLink* list, Visit&& visit) {
  for (; list; list = list->next) {
    const int n = list->count > 0 ? list->count : 1;
    for (int k = 0; k < n; ++k) visit(list->targetIndex + k * list->step, list->inPin);
  }
}

// Appends a link at the end of a list, keeping the order in which links were made.
void QX_AppendLink(ModuleLink*& list, int16_t targetIndex, int16_t inPin, int16_t count,
                   int16_t step);
// Frees every link of a list and empties it.
void QX_FreeLinks(ModuleLink*& list);
