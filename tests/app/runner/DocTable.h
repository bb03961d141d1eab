#pragma once
// The docs' tables, for tests that hold them to the program's own lists.
#include <string>
#include <vector>

namespace ih::test {

// The cells of each row of the first table under the heading `heading` ("## Command line") of
// the page `page` ("docs/scenarios.md", from the repository's root), header and rule rows left
// out, "\|" read as "|".
std::vector<std::vector<std::string>> doc_table(const std::string& page, const std::string& heading);

// The backquoted texts of a cell: "`--help`, `--version`" gives both.
std::vector<std::string> code_spans(const std::string& cell);

}  // namespace ih::test
