// Shared pieces of the table self-test: where the table ends, where each tag and panel
// has its records, and the failure list the rules append to.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "QX_LayoutTableCheck.h"

namespace qx::paramtable::check {

struct LayoutScan {
  int length = 0;
  int endIndex = -1;                   // first record with a code at or above the end code
  std::vector<int> firstRecordOfTag;   // first control record of each tag, -1 none
  std::vector<int> recordsOfTag;       // control records of each tag
  std::vector<int> firstRecordOfPanel; // first panel record of each number, -1 none

  // Records the walks visit: 1 up to the end record (or the whole array without one).
  int walkEnd() const { return endIndex >= 0 ? endIndex : length; }
  bool isEmpty() const { return length == 0 || endIndex == 0; }
};

LayoutScan scanLayout(const GUI_Layout_Rec* records, int length);

class FailureList {
 public:
  template <class... Args>
  void add(QX_TableRule rule, QX_FailureKind kind, int record, const Args&... args) {
    std::ostringstream text;
    (text << ... << args);
    failures.push_back({rule, kind, record, text.str()});
  }
  std::vector<QX_TableFailure> failures;
};

void checkOrder(const GUI_Layout_Rec* records, const LayoutScan& scan, FailureList& out);
void checkCounts(const GUI_Layout_Rec* records, const LayoutScan& scan,
                 const QX_TableExpectations& expected, FailureList& out);

}  // namespace qx::paramtable::check
