/*
 * Answers the extended host requests and leaves the others to the base dispatcher. Control arrives
 * through the base class's C entry function, whose virtual call lands here first. Yes-or-no
 * answers become 1 or 0, while counts, categories and versions go back as the virtual methods
 * return them.
 */
#include "audioeffectx.h"

#include <cmath>

namespace {

// The key requests carry the modifier in the float argument; any float the host sends
// becomes an int without overflow.
VstInt32 modifierOf(float opt) {
  // Written as a negated "less than" so that NaN, which fails every comparison, also gives 0. The
  // bound is the largest float below 2^31; smaller magnitudes are truncated, so 2.9 becomes 2.
  if (!(std::fabs(opt) < 2147483520.0f)) return 0;
  return static_cast<VstInt32>(opt);
}

}  // namespace

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effProcessEvents:
      return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
    // The && binds before the ?:, so a null text gives 0 without calling the method. The similar
    // cases below rely on this too.
    case effString2Parameter: return text && string2parameter(index, text) ? 1 : 0;
    case effGetProgramNameIndexed:
      // Here value carries the category and index the program.
      return text && getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0;
    case effGetInputProperties:
      return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
      return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory: return getPlugCategory();
    case effSetSpeakerArrangement:
      // One pointer travels as an integer in value, the other in ptr. Neither is checked, so an
      // override must accept null for both.
      return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                   static_cast<VstSpeakerArrangement*>(ptr))
                 ? 1
                 : 0;
    case effSetBypass: return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName: return text && getEffectName(text) ? 1 : 0;
    case effGetVendorString: return text && getVendorString(text) ? 1 : 0;
    case effGetProductString: return text && getProductString(text) ? 1 : 0;
    case effGetVendorVersion: return getVendorVersion();
    case effVendorSpecific: return vendorSpecific(index, value, ptr, opt);
    case effCanDo: return text ? canDo(text) : 0;
    case effGetTailSize: return getTailSize();
    case effGetParameterProperties:
      return ptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1
                                                                                              : 0;
    case effGetVstVersion: return getVstVersion();
    case effGetSpeakerArrangement:
      return getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                   static_cast<VstSpeakerArrangement**>(ptr))
                 ? 1
                 : 0;
    case effGetNumMidiInputChannels: return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels: return getNumMidiOutputChannels();
    case effEditKeyDown:
      // The character comes in index, the virtual key in value and the modifier in opt.
      return editor && editor->onKeyDown(index, static_cast<VstInt32>(value),
                                         modifierOf(opt))
                 ? 1
                 : 0;
    case effEditKeyUp:
      return editor && editor->onKeyUp(index, static_cast<VstInt32>(value),
                                       modifierOf(opt))
                 ? 1
                 : 0;
    case effSetEditKnobMode:
      return editor && editor->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
    // The qualified name makes this a direct call; a plain virtual call would come back here
    // without end. effClose takes this path and deletes the object, so nothing may use a member
    // after it.
    default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}
