// The DSP layout table's record format, the registry of module classes by type id, and
// the description of a graph that a plug-in object is built with.
#pragma once

#include <cstdint>

class QX_EngineFace;
class QX_ModuleBase;
class QX_VoiceAllocator;

// One link descriptor: what feeds input inPin of the record's module.
struct QX_DSPLink {
  uint8_t inPin;      // 0..79 an input; 200.. a GUI-link slot; 255 ends the list
  uint8_t sourcePin;  // the source module's output pin, or a GUI-link slot's flag
  int16_t source;     // < 5500 a tag, 5500..5999 a fixed value, >= 6000 a module type id
};

// One layout record: a module type id or a control code, then 80 descriptors.
struct QX_DSPLayoutRecord {
  int16_t type;
  QX_DSPLink links[80];
};
static_assert(sizeof(QX_DSPLink) == 4);
static_assert(sizeof(QX_DSPLayoutRecord) == 322);

namespace qx {

constexpr int kFirstModuleType = 6000;
constexpr int kLastModuleType = 6829;
constexpr int kModuleTypeCount = kLastModuleType - kFirstModuleType + 1;
constexpr int16_t kLayoutVoiceGroup = 6830;  // voice count in links[0].inPin
constexpr int16_t kLayoutGroupEnd = 6831;
constexpr int16_t kLayoutReference = 6832;   // referenced type id in links[0].source
constexpr int16_t kLayoutEnd = 6833;         // and above
constexpr int kFirstFixedValueSource = 5500;
constexpr int kFirstModuleSource = 6000;
constexpr uint8_t kLinksEnd = 255;
constexpr uint8_t kFirstGuiLinkPin = 200;
constexpr int kFirstCollectorType = 6785, kLastCollectorType = 6801;
constexpr int kFirstAllocatorType = 6803, kLastAllocatorType = 6828;
constexpr int kMaxVoices = 16;

inline bool isCollectorType(int t) { return t >= kFirstCollectorType && t <= kLastCollectorType; }
inline bool isAllocatorType(int t) { return t >= kFirstAllocatorType && t <= kLastAllocatorType; }

}  // namespace qx

// A module class's constructor as the builder calls it: the voice allocator built last
// and the voice being built are passed to the classes that take them.
using QX_ModuleCreate = QX_ModuleBase* (*)(QX_EngineFace* engine, int inVoiceGroup,
                                           QX_VoiceAllocator* allocator, int voice);

struct QX_ModuleType {
  int firstTypeId;
  int lastTypeId;
  QX_ModuleCreate create;
};

// The module classes the builder can make, by contiguous type-id ranges.
struct QX_ModuleFactory {
  const QX_ModuleType* types;
  int count;
  // Null for a type id of no range.
  QX_ModuleCreate find(int typeId) const;
};

// The table the builder walks: a record array and its length.
struct QX_DSPLayoutTable {
  const QX_DSPLayoutRecord* records;
  int count;
};

// Everything the engine needs to know of a product's graph: the table it is built from,
// the classes that build it, the constants the table feeds into inputs (256 floats, ten
// times the values the modules work with) and the per-process tables its modules read,
// acquired by each plug-in object for its whole life.
struct QX_GraphDescription {
  QX_DSPLayoutTable table;
  const QX_ModuleFactory* factory;
  const float* fixedValues;
  void (*acquireSharedTables)();  // may be null
  void (*releaseSharedTables)();  // may be null
};
