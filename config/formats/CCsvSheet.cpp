/*
 * Reads one record list from a CSV file's bytes or from a block pasted out of a spreadsheet,
 * checks every row against the list's column layout, and later merges the checked rows into a
 * store; it also writes a list out as CSV. A read passes through FromBytes or FromClipboard, then
 * ReadRecords and ReadHeader, which records in m_placeOf where each layout column sits, and then
 * ReadRow for each record, which fills m_rows and m_unusual. Merge and ApplyTo rely on m_list,
 * m_placeOf, m_rows and m_unusual, so a successful read must come first. Problems are gathered
 * rather than stopping at the first one, and ProblemsText reports them together using the m_source
 * and m_nothingDone the reader set.
 */
#include "config/formats/CCsvSheet.h"

#include "config/catalogue/CellText.h"
#include "config/catalogue/MessageList.h"
#include "config/formats/CsvEncoding.h"
#include "config/formats/CsvText.h"
#include "config/formats/SpreadsheetClipboard.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace {

/// The cells of `row` that tell its record apart, joined.
std::string KeyOf(const CsvListLayout& layout, const CsvRow& row)
{
    // Each identifying cell is followed by the 0x1f separator, so cells "a","bc" give
    // "a\x1fbc\x1f" and "ab","c" give "ab\x1fc\x1f", and the two keys stay distinct. Cells of
    // other columns add nothing. `row` must be full layout width, because it is indexed by layout
    // column.
    std::string key;
    for (std::size_t index = 0; index < layout.columns.size(); ++index) {
        if (layout.columns[index].identifies)
            key += row[index] + '\x1f';
    }
    return key;
}

/// The labels of the columns, or of those of the key, for messages.
std::string ColumnLabels(const CsvListLayout& layout, bool keyOnly)
{
    // With keyOnly true only the identifying columns are kept; with false every column is, in
    // layout order.
    std::vector<std::string> labels;
    for (const CsvColumn& column : layout.columns) {
        if (column.identifies || !keyOnly)
            labels.push_back(column.label);
    }
    return MessageList(labels);
}

std::string RowName(std::size_t rowNumber)
{
    return "第 " + std::to_string(rowNumber) + " 行";
}

/// Whether `header` names a column of `column` (its label or one of its aliases).
bool Names(const CsvColumn& column, const std::string& header)
{
    // The label must equal the trimmed header exactly, while aliases are compared after
    // CellText::Lowered on both sides. So "EXT" matches an alias "ext" but does not match a label
    // "ext".
    const std::string name = CellText::Trimmed(header);
    return column.label == name ||
           std::any_of(column.aliases.begin(), column.aliases.end(), [&name](const std::string& a) {
               return CellText::Lowered(a) == CellText::Lowered(name);
           });
}

/// Whether every cell of `record` names a column of the list, as a header row does.
bool IsHeader(const CsvListLayout& layout, const std::vector<std::string>& record)
{
    // An empty cell counts as naming a column, so a first row with blanks between column names
    // still counts as a header.
    return std::all_of(record.begin(), record.end(), [&layout](const std::string& cell) {
        return cell.empty() || std::any_of(layout.columns.begin(), layout.columns.end(),
                                           [&cell](const CsvColumn& column) { return Names(column, cell); });
    });
}

/// A block selected past its last column brings empty ones along: they are no columns.
void DropEmptyColumnsAtTheEnd(std::vector<std::vector<std::string>>& records)
{
    // width ends as the highest 1-based column holding a non-empty cell in any record. The inner
    // loop scans right to left only past the current width. For example {"a","",""} gives width 1,
    // then {"b","c",""} raises it to 2, and both records are cut to 2 cells. Shorter records are
    // not padded.
    std::size_t width = 0;
    for (const std::vector<std::string>& record : records) {
        for (std::size_t column = record.size(); column > width; --column) {
            if (!record[column - 1].empty()) {
                width = column;
                break;
            }
        }
    }
    for (std::vector<std::string>& record : records) {
        if (record.size() > width)
            record.resize(width);
    }
}

/// Spreadsheets end a sheet with empty rows at times.
void DropEmptyEnd(std::vector<std::vector<std::string>>& records)
{
    // A record with no cells at all also counts as empty. Only rows at the end are removed; blank
    // rows in the middle remain and ReadRow skips them.
    while (!records.empty() && std::all_of(records.back().begin(), records.back().end(),
                                           [](const std::string& cell) { return cell.empty(); }))
        records.pop_back();
}

} // namespace

// The header holds each column's label, never an alias, so a file written here reads back through
// Names' exact label match. Rows follow the order layout.rows gives.
QByteArray CCsvSheet::Export(const CCfgData& cfg, CsvList list)
{
    const CsvListLayout& layout = CsvListLayoutOf(list);
    std::vector<std::string> header;
    for (const CsvColumn& column : layout.columns)
        header.push_back(column.label);
    std::string text = CsvLine(header);
    for (const CsvRow& row : layout.rows(cfg))
        text += CsvLine(row);
    return CsvFileBytes(text);
}

bool CCsvSheet::Read(const QString& path, CsvList list, std::string& error)
{
    // When the file cannot be opened, the message carries Qt's reason. Otherwise the whole content
    // goes to FromBytes, with the path serving as the file's name.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "无法读取文件 " + path.toStdString() + "：" + file.errorString().toStdString();
        return false;
    }
    return FromBytes(file.readAll(), list, path.toStdString(), error);
}

bool CCsvSheet::FromBytes(const QByteArray& bytes, CsvList list, const std::string& name, std::string& error)
{
    // m_list is set before anything can fail, because ReadHeader, ReadRow and Merge all look up
    // the layout through it.
    m_list = list;
    std::string text;
    std::vector<std::vector<std::string>> records;
    // CsvFileText also sets m_encoding. Because of the short-circuit, ParseCsv does not run when
    // decoding fails. Either error is then prefixed with the file's name.
    if (!CsvFileText(bytes, text, m_encoding, error) || !ParseCsv(text, records, error)) {
        error = "文件 " + name + " 不是可读的 CSV 文件：" + error;
        return false;
    }
    // Trailing blank records are dropped before the emptiness check, so a file of nothing but
    // blank lines is reported as empty.
    DropEmptyEnd(records);
    if (records.empty()) {
        error = "文件 " + name + " 是空的，连标题行也没有";
        return false;
    }
    m_source = "文件 " + name + "（" + m_encoding + "）";
    m_nothingDone = "未写入任何内容";
    // The header is copied before erase shifts the records. The data rows are numbered from 2
    // because the header is row 1 of the file.
    const std::vector<std::string> header = records.front();
    records.erase(records.begin());
    return ReadRecords(header, records, 2, error);
}

bool CCsvSheet::FromClipboard(const std::string& html, const std::string& text, CsvList list,
                              std::string& error)
{
    m_list = list;
    // The clipboard gives text that is already decoded, so no detection is done and the encoding
    // is fixed.
    m_encoding = "UTF-8";
    // A table the spreadsheet also offered as HTML holds the cells' texts as they are; its
    // plain text may not tell a quote in a cell from quoting.
    std::vector<std::vector<std::string>> records;
    // The tab-separated text is used only when ReadHtmlTable reports that it found no table.
    if (!SpreadsheetClipboard::ReadHtmlTable(html, records))
        records = SpreadsheetClipboard::ReadTabSeparated(text);
    DropEmptyEnd(records);
    if (records.empty()) {
        error = "剪贴板中没有可粘贴的表格";
        return false;
    }
    m_source = "粘贴的内容";
    m_nothingDone = "未做任何修改";
    // This runs before the width check below. A selection of 5 columns whose last 2 are blank,
    // pasted into a 3-column list, is trimmed to 3 and accepted.
    DropEmptyColumnsAtTheEnd(records);
    const CsvListLayout& layout = CsvListLayoutOf(list);
    // There is no header marker in the clipboard, so the first row is taken as a header only when
    // every non-empty cell names a column of this list.
    if (IsHeader(layout, records.front())) {
        const std::vector<std::string> header = records.front();
        records.erase(records.begin());
        // A header with no rows under it is refused here, rather than succeeding with nothing
        // read.
        if (records.empty()) {
            error = "粘贴的表格只有标题行，没有" + std::string(layout.title) + "记录";
            return false;
        }
        return ReadRecords(header, records, 2, error);
    }
    // Without a header the columns are those a copy gives, in the list's order.
    std::size_t widest = 0;
    for (const std::vector<std::string>& record : records)
        widest = std::max(widest, record.size());
    // Without a header, columns are mapped by position, so a cell past the layout's width would
    // have no column to go to.
    if (widest > layout.columns.size()) {
        error = "粘贴的表格有 " + std::to_string(widest) + " 列，比" + layout.title + "列表的 " +
                std::to_string(layout.columns.size()) +
                " 列多。没有标题行时，各列按列表中的顺序读取；请只复制这些列，或连同标题行一起复制";
        return false;
    }
    // This header names every layout column in order, so ReadHeader maps column i to place i. A
    // record shorter than the layout reads its missing cells as empty. Rows are numbered from 1
    // because the paste has no header row.
    std::vector<std::string> header;
    for (const CsvColumn& column : layout.columns)
        header.push_back(column.label);
    return ReadRecords(header, records, 1, error);
}

bool CCsvSheet::ReadRecords(const std::vector<std::string>& header,
                            const std::vector<std::vector<std::string>>& records, std::size_t firstRowNumber,
                            std::string& error)
{
    // The results of an earlier read are cleared, so one object can be read several times.
    m_rows.clear();
    m_unusual.clear();
    std::vector<std::string> problems;
    // When a key column is missing, rows cannot be told apart, so no rows are read and only the
    // header problems are reported. rowOfKey lives for this one read.
    if (ReadHeader(header, problems)) {
        // The row each key was first read in.
        std::unordered_map<std::string, std::size_t> rowOfKey;
        for (std::size_t index = 0; index < records.size(); ++index)
            ReadRow(records[index], index + firstRowNumber, header, rowOfKey, problems);
    }
    // A single problem anywhere discards every row, so a read takes either the whole file or
    // nothing.
    if (problems.empty())
        return true;
    m_rows.clear();
    m_unusual.clear();
    error = ProblemsText(problems);
    return false;
}

std::string CCsvSheet::ProblemsText(const std::vector<std::string>& problems) const
{
    // The count covers every problem, including those not listed. With 25 problems, 20 are listed,
    // each on its own \r\n line, followed by a note that 5 more exist.
    std::string text =
        m_source + "中有 " + std::to_string(problems.size()) + " 处问题，" + m_nothingDone + "：";
    for (std::size_t index = 0; index < problems.size() && index < kProblemsTold; ++index)
        text += "\r\n" + problems[index];
    if (problems.size() > kProblemsTold)
        text += "\r\n……另有 " + std::to_string(problems.size() - kProblemsTold) + " 处问题未列出";
    return text;
}

bool CCsvSheet::ReadHeader(const std::vector<std::string>& header, std::vector<std::string>& problems)
{
    const CsvListLayout& layout = CsvListLayoutOf(m_list);
    // Every column starts at -1 (absent). Columns that stay absent are skipped by ReadRow and keep
    // their stored values in Merge.
    m_placeOf.assign(layout.columns.size(), -1);
    for (std::size_t place = 0; place < header.size(); ++place) {
        const std::string name = CellText::Trimmed(header[place]);
        const auto column = std::find_if(layout.columns.begin(), layout.columns.end(),
                                         [&name](const CsvColumn& c) { return Names(c, name); });
        const std::string where = "第 1 行第 " + std::to_string(place + 1) + " 列";
        if (column == layout.columns.end()) {
            // An empty header cell is allowed only in the last place, as a trailing comma leaves
            // it. An empty cell in the middle is reported as an unknown column.
            if (name.empty() && place + 1 == header.size())
                continue; // a trailing comma
            problems.push_back(where + "：" + layout.title + "表中没有“" + name + "”这一列（可用的列：" +
                               ColumnLabels(layout, false) + "）");
            continue;
        }
        // The index of the matched column in the layout, which is also its index in m_placeOf and
        // in each CsvRow.
        int& placeOf = m_placeOf[static_cast<std::size_t>(column - layout.columns.begin())];
        // On a repeated column the first place is kept, and the repeat is reported with the
        // first's 1-based place.
        if (placeOf >= 0) {
            problems.push_back(where + "：“" + column->label + "”列已在第 " + std::to_string(placeOf + 1) +
                               " 列出现过");
            continue;
        }
        placeOf = static_cast<int>(place);
    }
    bool keyed = true;
    // Only identifying columns are required. Any other column may be absent from the file.
    for (std::size_t index = 0; index < layout.columns.size(); ++index) {
        if (layout.columns[index].identifies && m_placeOf[index] < 0) {
            problems.push_back("第 1 行：缺少“" + layout.columns[index].label + "”列，" + layout.title +
                               "由" + ColumnLabels(layout, true) + "区分");
            keyed = false;
        }
    }
    return keyed;
}

void CCsvSheet::ReadRow(const std::vector<std::string>& cells, std::size_t rowNumber,
                        const std::vector<std::string>& header,
                        std::unordered_map<std::string, std::size_t>& rowOfKey,
                        std::vector<std::string>& problems)
{
    // A row of empty cells, or of no cells, is skipped without any problem, yet later rows keep
    // their file row numbers.
    if (std::all_of(cells.begin(), cells.end(), [](const std::string& cell) { return cell.empty(); }))
        return;
    const CsvListLayout& layout = CsvListLayoutOf(m_list);
    bool good = true;
    // Cells past the header's width must be empty. With a 3-column header, the row "a,b,c,d"
    // reports "d" at column 4.
    for (std::size_t place = header.size(); place < cells.size(); ++place) {
        if (!cells[place].empty()) {
            problems.push_back(RowName(rowNumber) + "第 " + std::to_string(place + 1) +
                               " 列：标题行没有这一列，“" + cells[place] + "”无处可放");
            good = false;
        }
    }
    // The row is always full layout width, with empty strings in the columns that are not read.
    CsvRow row(layout.columns.size());
    std::vector<std::pair<std::size_t, std::string>> unusual; // column, problem
    for (std::size_t index = 0; index < layout.columns.size(); ++index) {
        const CsvColumn& column = layout.columns[index];
        // Numbered columns are never taken from the file; Merge gives them their values.
        if (m_placeOf[index] < 0 || column.numbered)
            continue;
        const auto place = static_cast<std::size_t>(m_placeOf[index]);
        const std::string cell = place < cells.size() ? cells[place] : std::string();
        std::string why;
        // Spell writes the database's spelling of the cell into row[index] and its reason into
        // why. Bad rejects the row now; Unusual is only noted, because Merge decides it against
        // the target list.
        const CellSpelling spelling = column.Spell(cell, row[index], why);
        if (spelling == CellSpelling::Bad) {
            problems.push_back(RowName(rowNumber) + "“" + CellText::Trimmed(header[place]) + "”列：" + why);
            good = false;
        } else if (spelling == CellSpelling::Unusual) {
            // What the database holds outside the options comes back unchanged from an export.
            unusual.emplace_back(index,
                                 RowName(rowNumber) + "“" + CellText::Trimmed(header[place]) + "”列：" + why);
        }
    }
    // A rejected row takes no part in the duplicate-key check, and its unusual values are dropped
    // with it.
    if (!good)
        return;
    // Rows are told apart by their key: a second row with the same one would overwrite the first.
    const auto [first, added] = rowOfKey.emplace(KeyOf(layout, row), rowNumber);
    if (!added) {
        problems.push_back(RowName(rowNumber) + "：" + ColumnLabels(layout, true) + "与" +
                           RowName(first->second) + "相同");
        return;
    }
    // m_rows.size() before the push is the index this row is about to take.
    for (auto& [column, problem] : unusual)
        m_unusual.push_back({m_rows.size(), column, std::move(problem)});
    m_rows.push_back(std::move(row));
}

bool CCsvSheet::ApplyTo(CCfgData& cfg, Mode mode, std::string& error) const
{
    // Rows are merged into a separate result and stored only when Merge succeeds, so a refusal
    // never reaches cfg.
    const CsvListLayout& layout = CsvListLayoutOf(m_list);
    std::vector<CsvRow> result;
    if (!Merge(layout.rows(cfg), mode, result, error))
        return false;
    layout.store(result, cfg);
    return true;
}

bool CCsvSheet::Merge(const std::vector<CsvRow>& existing, Mode mode, std::vector<CsvRow>& result,
                      std::string& error) const
{
    const CsvListLayout& layout = CsvListLayoutOf(m_list);
    // With repeated keys in `existing`, emplace keeps the first index.
    std::unordered_map<std::string, std::size_t> existingAt;
    for (std::size_t index = 0; index < existing.size(); ++index)
        existingAt.emplace(KeyOf(layout, existing[index]), index);
    // Merge starts from the existing rows in their order; Replace starts empty. existingAt is used
    // in both modes, so a record that already existed keeps its unread columns and its number even
    // under Replace.
    result = mode == Mode::Merge ? existing : std::vector<CsvRow>();
    std::unordered_map<std::string, std::size_t> resultAt =
        mode == Mode::Merge ? existingAt : std::unordered_map<std::string, std::size_t>();
    // A numbered column of a new record takes the next number after every one in use.
    long long lastNumber = 0;
    for (const CsvRow& row : existing) {
        for (std::size_t index = 0; index < layout.columns.size(); ++index) {
            if (layout.columns[index].numbered)
                lastNumber = std::max(lastNumber, std::stoll(row[index]));
        }
    }
    std::vector<std::string> problems;
    // An unusual value is accepted only when a record with the same key exists and already holds
    // that very value in that column. A value on a new record, or a changed one, is refused.
    for (const Unusual& value : m_unusual) {
        const CsvRow& read = m_rows[value.row];
        const auto old = existingAt.find(KeyOf(layout, read));
        if (old == existingAt.end() || existing[old->second][value.column] != read[value.column])
            problems.push_back(value.problem);
    }
    if (!problems.empty()) {
        error = ProblemsText(problems);
        return false;
    }
    for (const CsvRow& read : m_rows) {
        const std::string key = KeyOf(layout, read);
        const auto old = existingAt.find(key);
        // Starting from the existing record, or from layout.newRow, is what lets columns missing
        // from the file keep the record's value or take the new-record value.
        CsvRow row = old != existingAt.end() ? existing[old->second] : layout.newRow;
        for (std::size_t index = 0; index < layout.columns.size(); ++index) {
            // An existing record keeps its number. Only a new record takes the next one.
            if (layout.columns[index].numbered) {
                if (old == existingAt.end())
                    row[index] = std::to_string(++lastNumber);
            } else if (m_placeOf[index] >= 0) {
                row[index] = read[index];
            }
        }
        // In Merge an existing key is found at its place in result and replaced there. In Replace,
        // keys from ReadRow are unique, so each row is appended in file order.
        const auto placed = resultAt.find(key);
        if (placed != resultAt.end()) {
            result[placed->second] = std::move(row);
        } else {
            resultAt.emplace(key, result.size());
            result.push_back(std::move(row));
        }
    }
    return true;
}
