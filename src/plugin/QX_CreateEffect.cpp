// The plug-in module's instance maker: the engine's plug-in object built with the drum
// graph and the real editor.
#include "QX_DSP_VST.h"
#include "QX_DrumGraph.h"
#include "QX_GUI_Editor.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
  return new QX_DSP_VST(audioMaster, {QX_DrumweaveGraph(), &QX_CreateEditor});
}
