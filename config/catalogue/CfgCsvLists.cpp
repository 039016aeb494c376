/*
 * Builds the CSV layouts of the extensions, SIP accounts, trunk items and trunk matches lists from
 * each kind's RecordTable. Each field becomes a column and each record a row of spelled values. A
 * layout's rows and store functions read a list from a CCfgData and replace it there, through the
 * table. CsvListLayoutOf builds the four layouts once, in a function-local static array indexed by
 * CsvList. The word lookups scan kCsvLists through that array.
 */
#include "config/catalogue/CfgCsvLists.h"

#include "config/catalogue/CfgGroups.h"
#include "config/catalogue/CfgRecordTable.h"
#include "config/catalogue/MessageList.h"

#include <algorithm>
#include <limits>

namespace {

// A column can be found by its column name or by its file key. A flag offers "true" and "false",
// the spellings Spelled gives and SetSpelled reads. Only fields a save's INSERT writes are
// numbered.
template <class Record> CsvColumn ColumnOf(const RecordField<Record>& field, bool identifies)
{
    CsvColumn column;
    column.label = field.label;
    column.aliases = {field.column};
    if (field.fileKey)
        column.aliases.push_back(field.fileKey);
    column.kind = field.kind;
    column.roomBytes = field.room;
    column.roomChars = field.roomChars;
    column.minimum = field.minimum;
    column.maximum = field.maximum;
    column.options =
        field.kind == FieldKind::Flag ? std::vector<std::string>{"true", "false"} : field.options;
    column.identifies = identifies;
    column.numbered = !field.inserted;
    return column;
}

template <class Record> CsvRow RowOf(const RecordTable<Record>& table, const Record& record)
{
    CsvRow row;
    row.reserve(table.fields.size());
    for (const RecordField<Record>& field : table.fields)
        row.push_back(field.Spelled(record));
    return row;
}

/// The list of a record kind, its columns the kind's fields. The ID is the key where the
/// records have their own; the fields that name a record in a comparison otherwise.
template <class Record> CsvListLayout LayoutOf(const char* word, const RecordTable<Record>& table)
{
    CsvListLayout layout;
    layout.word = word;
    layout.title = table.caption;
    layout.list = table.list;
    const RecordField<Record>* id = IdField(table);
    // When the ID field is written by a save's INSERT, that column alone identifies a record;
    // otherwise every field with a key rank does.
    const bool ownIds = id && id->inserted;
    for (const RecordField<Record>& field : table.fields) {
        // idColumn stays 0 when the table has no ID field.
        if (&field == id)
            layout.idColumn = layout.columns.size();
        layout.columns.push_back(ColumnOf(field, ownIds ? &field == id : field.keyRank > 0));
    }
    // The lambdas hold the table by reference. Each table is a function-local static returned by
    // reference, so it outlives the layout.
    layout.rows = [&table](const CCfgData& cfg) {
        std::vector<CsvRow> rows;
        for (const Record& record : RecordsShown(table, cfg))
            rows.push_back(RowOf(table, record));
        return rows;
    };
    layout.store = [&table](const std::vector<CsvRow>& rows, CCfgData& cfg) {
        std::vector<Record> records;
        records.reserve(rows.size());
        for (const CsvRow& row : rows) {
            // Each record starts value-initialised, then every field is set from its cell. A row
            // must therefore hold at least as many cells as the table has fields, in column order.
            Record record{};
            for (std::size_t index = 0; index < table.fields.size(); ++index)
                table.fields[index].SetSpelled(record, row[index]);
            records.push_back(std::move(record));
        }
        table.records.assign(cfg, std::move(records));
    };
    // For a SIP account this spells the table's new record: port "5060", reg "true", interval
    // "1800".
    layout.newRow = RowOf(table, table.newRecord());
    return layout;
}

} // namespace

const CsvListLayout& CsvListLayoutOf(CsvList list)
{
    // In the order of the lists: one missing does not compile.
    static const std::array layouts = {
        LayoutOf("extensions", ExtenTable()),
        LayoutOf("sip-accounts", SipAccountTable()),
        LayoutOf("trunk-items", TrunkItemTable()),
        LayoutOf("trunk-matches", TrunkMatchTable()),
    };
    static_assert(layouts.size() == kCsvLists.size());
    // Indexing by the enum's value needs the array to list the layouts in the enum's order; the
    // static_assert only checks the count.
    return layouts[static_cast<std::size_t>(list)];
}

// A linear scan over the four words; `list` is left untouched when no word matches.
bool CsvListFromWord(const std::string& word, CsvList& list)
{
    for (CsvList candidate : kCsvLists) {
        if (word == CsvListLayoutOf(candidate).word) {
            list = candidate;
            return true;
        }
    }
    return false;
}

std::string CsvListWords()
{
    std::vector<std::string> words;
    for (CsvList list : kCsvLists)
        words.emplace_back(CsvListLayoutOf(list).word);
    return MessageList(words);
}
