/*
 * Walks the layout table once in record order, as a dry run of the build. The walk passes each
 * record to the check for its kind, and these checks share a record of which module types exist so
 * far, whether an allocator has appeared and how many modules the voices add up to. A link can
 * therefore name only a module whose record came earlier. The first failure ends the walk, and the
 * total is written only once an end record is reached.
 */
#include "QX_DSPLayoutCheck.h"

#include "QX_EngineConstants.h"
#include "QX_ModuleBase.h"

namespace {

// Good for one run: the counters and built flags are not reset.
class LayoutCheck {
 public:
  LayoutCheck(const QX_DSPLayoutTable& table, const QX_ModuleFactory& factory)
      : table(table), factory(factory) {}

  bool run(int* moduleTotal) {
    for (int r = 0; r < table.count; ++r) {
      const QX_DSPLayoutRecord& rec = table.records[r];
      if (rec.type >= qx::kLayoutEnd) {
        if (moduleTotal) *moduleTotal = modules;
        // A voice group still open at the end record fails the table.
        return !inGroup;
      }
      const bool ok = rec.type == qx::kLayoutVoiceGroup ? groupStart(rec)
                      : rec.type == qx::kLayoutGroupEnd ? groupEnd()
                      : rec.type == qx::kLayoutReference ? reference(rec, r)
                                                         : moduleRecord(rec);
      if (!ok || modules > qx::kMaxModules) return false;
    }
    return false;  // no end record
  }

 private:
  static bool isModuleType(int t) { return t >= qx::kFirstModuleType && t <= qx::kLastModuleType; }
  bool isBuilt(int t) const { return isModuleType(t) && built[t - qx::kFirstModuleType]; }

  bool groupStart(const QX_DSPLayoutRecord& rec) {
    const int voices = rec.links[0].inPin;
    if (inGroup || !haveAllocator || voices < 1 || voices > qx::kMaxVoices) return false;
    inGroup = true;
    groupVoices = voices;
    groupModules = 0;
    return true;
  }

  bool groupEnd() {
    if (!inGroup) return false;
    // The first voice was counted record by record, so only the others are added: 4 voices of 10
    // modules add 30, making 40.
    modules += (groupVoices - 1) * groupModules;
    inGroup = false;
    return true;
  }

  bool reference(const QX_DSPLayoutRecord& rec, int& r) {
    const int referenced = rec.links[0].source;
    if (inGroup || !isBuilt(referenced) || r + 1 >= table.count) return false;
    // Advancing r, the caller's loop index, consumes the next record too; it only carries links
    // for the referenced module and must not be taken for a module itself.
    return links(table.records[++r], referenced);
  }

  bool moduleRecord(const QX_DSPLayoutRecord& rec) {
    // A record that builds nothing is skipped, but inside a group it would break the
    // voices' index arithmetic.
    if (!factory.find(rec.type)) return !inGroup;
    // Checked before the type is marked built, so a module's first record cannot name itself as a
    // source.
    if (!links(rec, rec.type)) return false;
    built[rec.type - qx::kFirstModuleType] = true;
    if (qx::isAllocatorType(rec.type)) haveAllocator = true;
    ++modules;
    if (inGroup) ++groupModules;
    return true;
  }

  bool links(const QX_DSPLayoutRecord& rec, int ownType) const {
    for (const QX_DSPLink& d : rec.links) {
      if (d.inPin == qx::kLinksEnd) break;
      if (d.inPin >= qx::kFirstGuiLinkPin) {
        if (d.inPin - qx::kFirstGuiLinkPin >= QX_ModuleBase::kGuiLinkSlots) return false;
        continue;
      }
      if (d.inPin >= QX_ModuleBase::kInputPins || !source(d, ownType)) return false;
    }
    return true;
  }

  bool source(const QX_DSPLink& d, int ownType) const {
    if (d.source < 0) return false;
    // Source numbers share one scale, tags lowest, then 256 fixed values, then modules; the tests
    // must run in this order, and a number in a gap is refused.
    if (d.source < qx::kFirstFixedValueSource) return d.source < qx::kTagCount;
    if (d.source < qx::kFirstModuleSource) return d.source - qx::kFirstFixedValueSource < 256;
    if (!isBuilt(d.source) || d.sourcePin >= QX_ModuleBase::kOutputPins) return false;
    return !qx::isCollectorType(ownType) || haveAllocator;
  }

  const QX_DSPLayoutTable& table;
  const QX_ModuleFactory& factory;
  bool built[qx::kModuleTypeCount] = {};
  bool inGroup = false;
  bool haveAllocator = false;
  int groupVoices = 0;
  int groupModules = 0;
  int modules = 0;
};

}  // namespace

bool QX_CheckDSPLayout(const QX_DSPLayoutTable& table, const QX_ModuleFactory& factory,
                       int* moduleTotal) {
  if (!table.records || table.count <= 0) return false;
  return LayoutCheck(table, factory).run(moduleTotal);
}

// The first matching range wins; null makes moduleRecord skip the record, or fail it inside a
// group.
QX_ModuleCreate QX_ModuleFactory::find(int typeId) const {
  for (int i = 0; i < count; ++i)
    if (typeId >= types[i].firstTypeId && typeId <= types[i].lastTypeId) return types[i].create;
  return nullptr;
}
