// Formatting of records as aggregate initialisers, stable byte for byte across builds.
#include "table_writer.h"

#include <charconv>
#include <cstdio>
#include <system_error>

#include "QX_LayoutRecord.h"

namespace paramgen {
namespace {

// Escapes newlines, quotes and backslashes, and passes other characters through unchanged. A real
// line break in a tooltip becomes the two characters \n, which keeps each record on one source
// line.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// The shortest text that reads back as the same float, as a float literal.
std::string floatLiteral(float v) {
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
  std::string s(buf, result.ptr);
  // A whole number comes out without a point, and 5f is not a valid literal, so 5 becomes 5.0f.
  // Text with a point or an exponent, such as 0.25, only gets the suffix.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s + "f";
}

// Tag and flags share the table's first field, joined by "|": tag 12 with the global flag gives 12
// | kLayoutGlobal.
std::string flagsSource(int tag, uint32_t flags) {
  using namespace qx::paramtable;
  static const struct {
    uint32_t bit;
    const char* name;
  } kNames[] = {{kLayoutNoAutomate, "kLayoutNoAutomate"},
                {kLayoutInvertCurve, "kLayoutInvertCurve"},
                {kLayoutCentreDetent, "kLayoutCentreDetent"},
                {kLayoutDisplayOnly, "kLayoutDisplayOnly"},
                {kLayoutGlobal, "kLayoutGlobal"}};
  std::string s = std::to_string(tag);
  for (const auto& f : kNames)
    if (flags & f.bit) s += std::string(" | ") + f.name;
  // Bits without a known name are kept as one hexadecimal term, so they are not lost from the
  // output.
  if (flags & ~kLayoutKnownFlags) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08Xu", flags & ~kLayoutKnownFlags);
    s += std::string(" | ") + hex;
  }
  return s;
}

std::string typeSource(int type) {
  const char* name = qx::paramtable::layoutCommandName(type);
  return name ? name : std::to_string(type);
}

}  // namespace

std::string Text::source() const {
  switch (kind) {
    case kNull: return "nullptr";
    case kSymbol: return value;
    case kLiteral: break;
  }
  return quoted(value);
}

std::string recordLine(const Rec& r, int index) {
  std::string s = "    {";
  // The initialiser is positional, so this order must match the fields of the record type in the
  // generated table.
  s += flagsSource(r.tag, r.flags) + ", " + typeSource(r.type) + ", " + std::to_string(r.aux) + ", " +
       std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + r.image.source() + ", " +
       floatLiteral(r.dispMin) + ", " + floatLiteral(r.dispMax) + ", " + floatLiteral(r.dspMin) + ", " +
       floatLiteral(r.dspMax) + ", " + r.name.source() + ", " + r.text.source() + ", " + r.tooltip.source();
  return s + "},  // " + std::to_string(index) + "\n";
}

}  // namespace paramgen
