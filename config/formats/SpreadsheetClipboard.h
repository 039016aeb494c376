#pragma once

#include <string>
#include <vector>

// What a spreadsheet puts on the clipboard when cells are copied, read as the spreadsheet
// meant it: the cells' texts, row by row.
namespace SpreadsheetClipboard {

/// The cells of the first table of an HTML text (the form office suites offer besides plain
/// text): one record per row, one field per cell, entities decoded, a line break for <br>,
/// other markup dropped. False when the text holds no table.
bool ReadHtmlTable(const std::string& html, std::vector<std::vector<std::string>>& records);

/// Tab-separated text as spreadsheets copy it: a cell's text is taken as it stands, quotes and
/// all, unless it is quoted the way a spreadsheet quotes a cell holding a tab, a line break
/// or a quote ("…", a quote inside doubled), when it is read without the quoting. Rows end at
/// CR LF, LF or CR outside such quotes.
std::vector<std::vector<std::string>> ReadTabSeparated(const std::string& text);

} // namespace SpreadsheetClipboard
