// The generator's record model and the writer that turns records into the table's source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace paramgen {

// A text field: null, a string literal, or the name of a constant (a font reference).
class Text {
 public:
  Text(const char* literal) : kind(kLiteral), value(literal) {}
  Text(std::string literal) : kind(kLiteral), value(std::move(literal)) {}
  static Text null() { return Text(kNull, ""); }
  static Text symbol(std::string name) { return Text(kSymbol, std::move(name)); }

  std::string source() const;  // as it stands in the generated file

 private:
  enum Kind { kNull, kLiteral, kSymbol };
  Text(Kind kind, std::string value) : kind(kind), value(std::move(value)) {}
  Kind kind;
  std::string value;
};

inline const Text kNullText = Text::null();

// One record, fields in the table's order. Controls leave unused fields as they are here.
struct Rec {
  int tag = 0;
  uint32_t flags = 0;
  int type = 0;
  int aux = -1;
  int x = 0;
  int y = 0;
  Text image = "";
  float dispMin = 0, dispMax = 0;
  float dspMin = 0, dspMax = 0;
  Text name = "";
  Text text = "";
  Text tooltip = "";
};

// The records of one part of the table, in order.
class TableWriter {
 public:
  void add(const Rec& record) { records.push_back(record); }
  int size() const { return static_cast<int>(records.size()); }
  const std::vector<Rec>& all() const { return records; }

 private:
  std::vector<Rec> records;
};

// One line of the table: the aggregate initialiser, then the record's index.
std::string recordLine(const Rec& record, int index);

}  // namespace paramgen
