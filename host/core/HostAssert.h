#pragma once
// The stand-in host's record of failed assertions, so tests can read what was asserted.

#include <string>
#include <vector>

namespace host {

struct AssertRecord {
    std::string message;
    std::string file;
    int line = 0;
};

// Every assertion raised since the last call, oldest first; empties the record.
std::vector<AssertRecord> TakeAssertions();
// Whether failed assertions are also printed to standard error (on by default).
void SetAssertionsPrinted(bool printed);

}  // namespace host
