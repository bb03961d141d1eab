/*
 * Reads Markdown tables out of the docs so that tests can compare them with the program's own
 * lists. doc_table walks a page to the wanted heading and passes each body row to cells, which
 * splits and trims it; code_spans then picks the backquoted texts out of a single cell. Nothing is
 * kept between calls.
 */
#include "app/runner/DocTable.h"

#include <sstream>

#include "support/TestSupport.h"

namespace ih::test {

namespace {

std::string trimmed(const std::string& s) {
    auto b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Starts after the row's leading pipe and stores a cell when its closing pipe is met, so text
// behind the last pipe is dropped: "| a \| b | c |" gives "a | b" and "c".
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (row[i] == '|') {
            out.push_back(trimmed(cell));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return out;
}

}  // namespace

std::vector<std::vector<std::string>> doc_table(const std::string& page, const std::string& heading) {
    std::istringstream in(read_file(std::filesystem::path(IRONHOUSE_TEST_DIR) / ".." / page));
    std::vector<std::vector<std::string>> rows;
    bool under = false, header_seen = false;
    for (std::string line; std::getline(in, line);) {
        // The whole line must equal the heading; the next line starting with "#" therefore ends
        // the section, even if no table was found.
        if (line.rfind("#", 0) == 0) under = line == heading;
        if (!under) continue;
        if (line.rfind("|", 0) != 0) {
            if (header_seen) break;
            continue;
        }
        if (!header_seen) header_seen = true;
        else if (line.rfind("| ---", 0) != 0) rows.push_back(cells(line));
    }
    return rows;
}

std::vector<std::string> code_spans(const std::string& cell) {
    std::vector<std::string> out;
    for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
        std::size_t close = cell.find('`', open + 1);
        if (close == std::string::npos) break;
        out.push_back(cell.substr(open + 1, close - open - 1));
        // Steps past the closing backquote, which would otherwise be taken as the start of another
        // span.
        open = close + 1;
    }
    return out;
}

}  // namespace ih::test
