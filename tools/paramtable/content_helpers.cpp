// Helpers of the content files: drum words, numbered texts and command records.
#include "content.h"

namespace paramgen {

// Copies kickText with each "Kick" swapped for drum k's word; k indexes kDrumWords unchecked. The
// search goes on behind the matched word, so an inserted word is not scanned again and the loop
// ends even if it is Kick itself.
std::string forDrum(int k, std::string_view kickText) {
  constexpr std::string_view kKick = "Kick";
  std::string out;
  for (size_t at = 0;;) {
    const size_t found = kickText.find(kKick, at);
    // With no further match, found is npos and the oversized count makes substr take the whole
    // rest.
    out += kickText.substr(at, found - at);
    if (found == std::string_view::npos) return out;
    out += kDrumWords[k];
    at = found + kKick.size();
  }
}

// The last number gets its comma too: 1 to 3 gives "1,2,3,". A first above last gives an empty
// text.
std::string numberList(int first, int last) {
  std::string out;
  for (int n = first; n <= last; ++n) out += std::to_string(n) + ",";
  return out;
}

std::string numbered(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }

Text fontRef(const char* constantName) { return Text::symbol(constantName); }

// A link has no position, so x carries the target's tag and aux the code.
Rec notifyLink(int from, int to, int code) {
  return {.tag = from, .type = kLayoutNotifyLink, .aux = code, .x = to};
}

Rec notifyBoth(int from, int to, int code) {
  return {.tag = from, .type = kLayoutNotifyBoth, .aux = code, .x = to};
}

Rec exclusiveLinks(int button, int a, int b, int c) {
  return {.tag = button, .type = kLayoutExclusiveLinks, .aux = a, .x = b, .y = c};
}

Rec exclusivePanels(int button, int a, int b, int c) {
  return {.tag = button, .type = kLayoutExclusivePanels, .aux = a, .x = b, .y = c};
}

Rec multiLevLinks(int firstColumn) { return {.tag = firstColumn, .type = kLayoutMultiLevLinks, .aux = 0}; }

Rec textStyle(int colourIndex, int width, int height) {
  return {.type = kLayoutTextStyle, .aux = colourIndex, .x = width, .y = height};
}

Rec knobFrames(int frames) { return {.type = kLayoutKnobFrames, .x = frames}; }

// x and y are plain values here, not a place: the mixer's meters pass -100 and 100. The rate
// travels in dispMin.
Rec animSettings(int mode, int frames, int x, int y, float rate) {
  return {.tag = mode, .type = kLayoutAnimSettings, .aux = frames, .x = x, .y = y, .image = kNullText,
          .dispMin = rate};
}

// The display range is borrowed for speed and opacity, while x and y hold the hidden position.
Rec panelSlide(int hiddenX, int hiddenY, int hide, float speed, float opacity) {
  return {.type = kLayoutPanelSlide, .aux = hide, .x = hiddenX, .y = hiddenY, .dispMin = speed,
          .dispMax = opacity};
}

Rec font(const char* constantName) { return {.type = kLayoutFont, .image = fontRef(constantName)}; }

Rec panel(int number, int x, int y, Text image) {
  return {.tag = number, .type = kLayoutPanel, .x = x, .y = y, .image = std::move(image)};
}

Rec slidePanel(int number, int x, int y, Text image) {
  return {.tag = number, .type = kLayoutSlidePanel, .x = x, .y = y, .image = std::move(image)};
}

Rec endPanel() { return {.type = kLayoutEndPanel}; }

Rec endRecord() {
  return {.type = kLayoutEnd, .image = kNullText, .name = kNullText, .text = kNullText, .tooltip = kNullText};
}

}  // namespace paramgen
