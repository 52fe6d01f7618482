// The plug-in module's entry points, the only symbols it exports.
#include "audioeffect.h"

namespace {

AEffect* createPlugin(audioMasterCallback audioMaster) {
  if (!audioMaster) return nullptr;
  // A host that reports no VST version gets no effect.
  if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0) == 0) return nullptr;
  AudioEffect* effect = createEffectInstance(audioMaster);
  return effect ? effect->getAeffect() : nullptr;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
  return createPlugin(audioMaster);
}

// The legacy entry older Linux hosts look up.
__attribute__((visibility("default"))) AEffect* legacyPluginMain(audioMasterCallback audioMaster)
    __asm__("main");
AEffect* legacyPluginMain(audioMasterCallback audioMaster) { return createPlugin(audioMaster); }

}
