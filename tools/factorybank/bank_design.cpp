// Program designs to program records: the format of resources/programs (see init.prog)
// and the conversion of display values into positions through the parameter table.
#include "bank_design.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "QX_ParamTagTables.h"
#include "QX_TagMap.h"
#include "QX_ValueCurves.h"

namespace dwbank {
namespace {

namespace fs = std::filesystem;
using namespace qx::paramtable;

constexpr float kDataVersionPosition = 0.13f;  // data version 1300 / 10,000
// One byte less than the field, which leaves room for the closing NUL; the text length below
// follows the same rule.
constexpr int kNameLength = qx::kProgramNameSize - 1;
constexpr int kTextLength = qx::kTextSlotSize - 1;

// The derived tables and every host parameter's tags by name (a few names, such as the
// hidden stores' "z", belong to many tags).
struct ParameterIndex {
  QX_ParamTables tables;
  std::map<std::string, std::vector<int>> tagsByName;

  ParameterIndex() {
    // The tables must be derived first, since record() in the loop below looks up its row through
    // them.
    QX_DeriveParamTables(VSTGUI_Layout, tables);
    for (int tag = 0; tag < qx::kHostParamCount; ++tag) {
      const char* name = record(tag).name;
      if (name && *name) tagsByName[name].push_back(tag);
    }
  }
  // A tag is not a row number of VSTGUI_Layout; the derived link table translates it.
  const GUI_Layout_Rec& record(int tag) const { return VSTGUI_Layout[tables.ParamLinktoLayout[tag]]; }
  // Signed, as the curve functions take it: bit 7 is the inversion.
  int curve(int tag) const { return static_cast<int8_t>(tables.GUI_Param_Contour[tag]); }
};

const ParameterIndex& parameters() {
  // Built on the first call and kept for the whole run, so later lookups cost no new derivation.
  static const auto index = std::make_unique<ParameterIndex>();
  return *index;
}

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  // The second search cannot fail, because a character that is no blank was found above.
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string lower(std::string s) {
  // tolower() is undefined for negative values, which a plain char above 0x7F may have; hence the
  // cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Items of an option list, every item comma-ended ("a,b," has two).
std::vector<std::string> optionItems(const char* text) {
  std::vector<std::string> items;
  std::string item;
  // Accepts a null text and returns no items. What follows the last comma is dropped, so "a,b"
  // without its end comma has one item.
  for (const char* p = text; p && *p; ++p) {
    if (*p == ',') {
      items.push_back(item);
      item.clear();
    } else {
      item += *p;
    }
  }
  return items;
}

bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string quoted(const std::vector<std::string>& items) {
  std::string s;
  for (const auto& item : items) s += (s.empty() ? "\"" : ", \"") + item + "\"";
  return s;
}

// One parameter's value as the record stores it.
struct Setting {
  float position = 0.0f;
  std::string text;  // text parameters only
  int line = 0;
};

// Expands {drum} into the eight drum words and {a-b} into the numbers a..b.
bool expand(const std::string& key, std::vector<std::string>& out, std::string& error) {
  // Only the first pattern is replaced here; the recursion handles the rest, so patterns multiply
  // with the leftmost changing slowest. "s{1-2}n{3-4}" gives s1n3, s1n4, s2n3 and s2n4.
  const auto open = key.find('{');
  if (open == std::string::npos) {
    out.push_back(key);
    return true;
  }
  const auto close = key.find('}', open);
  if (close == std::string::npos) {
    error = "'{' without '}' in \"" + key + "\"";
    return false;
  }
  const std::string inner = key.substr(open + 1, close - open - 1);
  std::vector<std::string> choices;
  const auto dash = inner.find('-');
  const std::string first = inner.substr(0, dash);
  const std::string last = dash == std::string::npos ? "" : inner.substr(dash + 1);
  if (inner == "drum") {
    choices.assign(std::begin(kDrumWords), std::end(kDrumWords));
  } else if (allDigits(first) && allDigits(last) && first.size() <= 6 && last.size() <= 6) {
    // At most six digits were let through, so stoi cannot overflow. The next test refuses reversed
    // ranges and ones far too long to name host parameters.
    const int a = std::stoi(first), b = std::stoi(last);
    if (a > b || b - a > qx::kHostParamCount) {
      error = "bad range {" + inner + "}";
      return false;
    }
    // Numbers are written anew without leading zeros, so {01-03} gives 1, 2 and 3.
    for (int i = a; i <= b; ++i) choices.push_back(std::to_string(i));
  } else {
    error = "unknown pattern {" + inner + "}: use {drum} or {first-last}";
    return false;
  }
  for (const auto& choice : choices)
    if (!expand(key.substr(0, open) + choice + key.substr(close + 1), out, error)) return false;
  return true;
}

// The tag a key names: a host parameter's name, or its tag number.
std::optional<int> tagOf(const std::string& key, std::string& error) {
  // A key made of digits is taken as a tag even if a parameter had such a name. Longer numbers
  // become -1 before stol could overflow.
  if (allDigits(key)) {
    const long tag = key.size() <= 6 ? std::stol(key) : -1;
    if (tag < 0 || tag >= qx::kHostParamCount) {
      error = "tag " + key + " is not a host parameter (0.." + std::to_string(qx::kHostParamCount - 1) + ")";
      return std::nullopt;
    }
    return static_cast<int>(tag);
  }
  const auto& byName = parameters().tagsByName;
  const auto found = byName.find(key);
  if (found == byName.end()) {
    error = "unknown parameter \"" + key + "\"";
    return std::nullopt;
  }
  // A shared name is refused instead of taking its first tag, which could set the wrong parameter
  // without notice.
  if (found->second.size() > 1) {
    error = "\"" + key + "\" names " + std::to_string(found->second.size()) +
            " parameters; give the tag number instead";
    return std::nullopt;
  }
  return found->second.front();
}

// The element paths the kit holds, for the run of buildBank.
const std::vector<std::string>* kitPaths = nullptr;

bool isElementTag(int tag) { return tag >= kElementFile.first && tag <= kElementFile.last(); }

// A display value as the position that shows it, checked against the record.
bool convert(int tag, const std::string& value, Setting& s, std::string& error) {
  const ParameterIndex& index = parameters();
  const GUI_Layout_Rec& r = index.record(tag);
  const std::string what = "\"" + std::string(r.name) + "\" (tag " + std::to_string(tag) + ")";
  // The order of the cases matters, because each one returns: version, text, option list, switch,
  // number. A parameter with options is thus matched against them whatever its type.
  if (tag == kVersionTag) {
    error = what + " is stamped by the generator with the current data version";
    return false;
  }
  if (tag < qx::kTextParamCount) {
    if (value.size() > static_cast<size_t>(kTextLength)) {
      error = what + ": a text holds at most " + std::to_string(kTextLength) + " characters";
      return false;
    }
    // An empty path is allowed and means no element. Without a kit list the path is taken as it
    // stands.
    if (isElementTag(tag) && !value.empty() && kitPaths &&
        std::find(kitPaths->begin(), kitPaths->end(), value) == kitPaths->end()) {
      error = what + ": \"" + value + "\" is not an element of the kit (resources/elements/kit.list)";
      return false;
    }
    s.text = value;
    s.position = 0.0f;
    return true;
  }
  if (index.tables.OptionCount[tag] > 0) {
    const auto items = optionItems(r.text);
    // The match is exact, including upper and lower case.
    const auto found = std::find(items.begin(), items.end(), value);
    if (found == items.end()) {
      error = what + " has no option \"" + value + "\"; its options are " + quoted(items);
      return false;
    }
    const auto i = static_cast<float>(found - items.begin());
    // Options are spread evenly over 0..1: four of them lie at 0, 1/3, 2/3 and 1. A single option
    // gets 0, which avoids 0/0.
    s.position = items.size() > 1 ? i / static_cast<float>(items.size() - 1) : 0.0f;
    return true;
  }
  if (kOnOffButtonTypes.contains(r.type)) {
    // A switch that labels its two states (such as "LFO,HFO,") takes the labels too.
    const auto labels = optionItems(r.text);
    const std::string v = lower(value);
    // "on" and "off" are accepted in any case, while the labels must match exactly. The first
    // label stands for off, the second for on.
    if (v == "off" || (labels.size() == 2 && value == labels[0])) {
      s.position = 0.0f;
    } else if (v == "on" || (labels.size() == 2 && value == labels[1])) {
      s.position = 1.0f;
    } else {
      error = what + " is a switch: \"on\" or \"off\"" +
              (labels.size() == 2 ? ", or " + quoted(labels) : "") + ", not \"" + value + "\"";
      return false;
    }
    return true;
  }
  if (!(kKnobTypes.contains(r.type) || r.type == kFloatStoreType)) {
    error = what + ": type " + std::to_string(r.type) + " takes no value here";
    return false;
  }
  char* end = nullptr;
  const double v = std::strtod(value.c_str(), &end);
  // *end catches trailing text such as "12 Hz". An empty value needs its own test, as strtod stops
  // at its NUL, and isfinite() refuses "nan" and "inf", which strtod accepts.
  if (value.empty() || *end != '\0' || !std::isfinite(v)) {
    error = what + " takes a number, not \"" + value + "\"";
    return false;
  }
  const double span = static_cast<double>(r.dispMax) - r.dispMin;
  // The share of the display range: 6 in -12..12 gives 0.75. A range that runs downwards works
  // too, since both differences change sign. An empty range gives -1, which the next test refuses.
  const double c = span != 0.0 ? (v - r.dispMin) / span : -1.0;
  // The small margin forgives rounding at the ends, and the clamp below removes it. Written as a
  // negation, the test also refuses NaN.
  if (!(c >= -1e-9 && c <= 1.0 + 1e-9)) {
    std::ostringstream range;
    range << r.dispMin << " .. " << r.dispMax;
    error = what + ": " + value + " lies outside its display range " + range.str();
    return false;
  }
  const float curved = static_cast<float>(std::clamp(c, 0.0, 1.0));
  // The position is found by taking the curve backwards, then turned into a display value again
  // and compared with the request.
  s.position = std::clamp(ContourToGUIValue(curved, index.curve(tag)), 0.0f, 1.0f);
  // The value the editor and host will show for this position.
  const double shown = r.dispMin + span * ContourFromGUIValue(s.position, index.curve(tag));
  // The tolerance is a ten-thousandth of the range: in 0..100 the shown value may be off by 0.01.
  if (std::fabs(shown - v) > 1e-4 * std::fabs(span)) {
    error = what + ": " + value + " has no position that shows it";
    return false;
  }
  return true;
}

// One file: the program's name and its settings by tag.
struct Design {
  std::string file;
  std::string name;
  // Keyed by tag, so a parameter named once by name and once by number is still one setting.
  std::map<int, Setting> settings;
};

// Reads the whole file in its constructor; the caller then takes design. Problems go to the shared
// error list and reading continues, so one run reports as many as it can and design may be
// incomplete.
class DesignReader {
 public:
  DesignReader(const fs::path& path, std::vector<std::string>& errors)
      : file(path.filename().string()), errors(errors) {
    design.file = file;
    std::ifstream in(path);
    if (!in) {
      errors.push_back(file + ": cannot be read");
      return;
    }
    std::string raw;
    while (std::getline(in, raw)) {
      // Counted before parsing, so messages number lines from 1.
      ++line;
      // getline leaves the carriage return of CRLF files in place, and trim() does not remove it.
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      readLine(trim(raw));
    }
    if (design.name.empty()) fail("no \"name = ...\" line");
  }
  Design design;

 private:
  void fail(const std::string& message) { errors.push_back(file + ":" + std::to_string(line) + ": " + message); }

  void readLine(const std::string& text) {
    // A # marks a comment only at the start of a line. Elsewhere it belongs to the value, as the
    // "###" in the starting point's name requires.
    if (text.empty() || text[0] == '#') return;
    // Splits at the first =, so a value may contain more of them.
    const auto eq = text.find('=');
    if (eq == std::string::npos) return fail("expected \"parameter = value\"");
    const std::string key = trim(text.substr(0, eq));
    const std::string value = trim(text.substr(eq + 1));
    if (key == "name") return setName(value);
    std::string error;
    std::vector<std::string> keys;
    const bool steps = key.rfind("steps ", 0) == 0;
    // For a row of steps the expanded keys are prefixes, to which setSteps() adds the step number.
    // Each key gets the same value.
    if (!expand(steps ? trim(key.substr(6)) : key, keys, error)) return fail(error);
    for (const auto& k : keys) {
      if (steps) setSteps(k, value);
      else set(k, value);
    }
  }

  void setName(const std::string& value) {
    if (!design.name.empty()) return fail("the name is given twice");
    if (value.empty() || value.size() > static_cast<size_t>(kNameLength))
      return fail("a program name has 1 to " + std::to_string(kNameLength) + " characters");
    // A byte above 0x7F is refused whether char is signed or not: it is either negative or greater
    // than 0x7E.
    for (char c : value)
      if (c < 0x20 || c > 0x7E) return fail("a program name is plain printable ASCII");
    design.name = value;
  }

  // A row of steps, one character each: x on, . off, any other character is the step's
  // option ("1".."5" for flams). Blanks only group the row for reading.
  void setSteps(const std::string& prefix, const std::string& row) {
    // Steps count from 1 and blanks do not advance them, so "x.. x" sets step 1 on, 2 and 3 off
    // and 4 on. A short row leaves the later steps unset; a step with no parameter is reported by
    // set().
    int step = 0;
    for (char c : row) {
      if (c == ' ') continue;
      ++step;
      set(prefix + std::to_string(step), c == 'x' ? "on" : c == '.' ? "off" : std::string(1, c));
    }
    if (step == 0) fail("an empty row of steps");
  }

  void set(const std::string& key, const std::string& value) {
    std::string error;
    const auto tag = tagOf(key, error);
    if (!tag) return fail(error);
    Setting s;
    s.line = line;
    if (!convert(*tag, value, s, error)) return fail(error);
    // emplace keeps the first setting when the tag is already there, so a repeat is reported with
    // the earlier line and changes nothing.
    const auto [at, added] = design.settings.emplace(*tag, s);
    if (!added) fail("\"" + key + "\" is already set on line " + std::to_string(at->second.line));
  }

  std::string file;
  std::vector<std::string>& errors;
  int line = 0;
};

// The program number of a file named NNN.prog or NNN-<words>.prog, or -1.
int programOfFile(const std::string& file) {
  const std::string suffix = ".prog";
  // The length is tested first, as the subtraction in compare() would wrap round for a shorter
  // name.
  if (file.size() < 3 + suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
    return -1;
  const std::string number = file.substr(0, 3);
  const size_t rest = file.size() - suffix.size();
  // "007.prog" and "007-Tight.prog" both give 7, while "0071.prog" is refused because its fourth
  // character is not a dash.
  if (!allDigits(number) || (rest > 3 && file[3] != '-')) return -1;
  const int n = std::stoi(number);
  return n < qx::kProgramCount ? n : -1;
}

// "###" in the starting point's name becomes the program number, zero-padded to the
// run's length.
std::string numberedName(const std::string& pattern, int program) {
  const auto first = pattern.find('#');
  if (first == std::string::npos) return pattern;
  const auto last = pattern.find_first_not_of('#', first);
  // The width is the length of the first run of #, so "Init ###" with program 7 becomes "Init
  // 007". A number wider than the run keeps all its digits.
  const size_t width = (last == std::string::npos ? pattern.size() : last) - first;
  std::string number = std::to_string(program);
  if (number.size() < width) number.insert(0, width - number.size(), '0');
  return pattern.substr(0, first) + number + pattern.substr(first + width);
}

void apply(const Design& d, QX_DSP_VST_Program& p) {
  // Touches only the parameters that d sets; the others keep what an earlier apply() gave them.
  for (const auto& [tag, s] : d.settings) {
    p.paramValues[tag] = s.position;
    if (tag < qx::kTextParamCount) {
      // The low seven bits of the table entry are the text slot.
      const int slot = parameters().tables.ParamIndexTable[tag] & 0x7F;
      // The slot may hold a longer text from the starting point. copy() writes no NUL, so clearing
      // it first removes the old end and terminates the new text.
      std::fill(std::begin(p.textSlots[slot]), std::end(p.textSlots[slot]), '\0');
      s.text.copy(p.textSlots[slot], kTextLength);
    }
  }
}

void fillProgram(QX_DSP_VST_Program& p, const Design& init, const Design* own, int number) {
  p = QX_DSP_VST_Program{};
  apply(init, p);
  // Must follow the starting point, so the program's own settings win. The version stamp comes
  // after both.
  if (own) apply(*own, p);
  p.paramValues[kVersionTag] = kDataVersionPosition;
  std::fill(std::begin(p.midiControllerMap), std::end(p.midiControllerMap), int16_t{-1});
  // A program's own name is used as written; # runs are numbered only in the starting point's
  // name.
  const std::string name = own ? own->name : numberedName(init.name, number);
  name.copy(p.programName, kNameLength);  // the rest stays NUL, byte 24 included
}

}  // namespace

void buildBank(const fs::path& folder, const std::vector<std::string>& elementPaths,
               std::vector<QX_DSP_VST_Program>& bank, std::vector<std::string>& errors) {
  // Set before any design is read, because convert() checks element paths through it. The caller's
  // vector must stay alive while designs are converted.
  kitPaths = &elementPaths;
  // The bank gets its full size before the first possible return, so the caller finds
  // kProgramCount default records even when init.prog is missing.
  bank.assign(qx::kProgramCount, QX_DSP_VST_Program{});
  const fs::path initPath = folder / "init.prog";
  std::error_code ec;
  if (!fs::is_regular_file(initPath, ec)) {
    errors.push_back("init.prog: missing");
    return;
  }
  const Design init = DesignReader(initPath, errors).design;
  for (int tag = 0; tag < qx::kHostParamCount; ++tag) {
    // Requiring a full starting point means a parameter left out of a program's own file has a
    // chosen value and not just zero. The version is exempt, as fillProgram() stamps it.
    if (tag == kVersionTag || init.settings.count(tag)) continue;
    errors.push_back("init.prog: \"" + std::string(parameters().record(tag).name) + "\" (tag " +
                     std::to_string(tag) + ") is not set; the starting point sets every parameter");
  }

  // Sorted, so messages come in a stable order.
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".prog" && entry.path().filename() != "init.prog")
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());

  std::map<int, Design> own;
  for (const auto& path : files) {
    const std::string file = path.filename().string();
    const int number = programOfFile(file);
    if (number < 0) {
      errors.push_back(file + ": a program file is named NNN-<words>.prog with NNN 000 to " +
                       std::to_string(qx::kProgramCount - 1));
      continue;
    }
    // Two files can share a number, such as 007-a.prog and 007-b.prog. The first in sorted order
    // is kept and the second is not read.
    if (own.count(number)) {
      errors.push_back(file + ": program " + std::to_string(number) + " is also designed in " +
                       own[number].file);
      continue;
    }
    own[number] = DesignReader(path, errors).design;
  }
  // Runs even when errors were found, so the caller must look at errors before using the bank.
  // Numbers without a file get the starting point alone.
  for (int n = 0; n < qx::kProgramCount; ++n) {
    const auto it = own.find(n);
    fillProgram(bank[n], init, it == own.end() ? nullptr : &it->second, n);
  }
}

}  // namespace dwbank
