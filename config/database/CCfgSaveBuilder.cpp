/*
 * Turns one group of a store into the statements that rewrite its tables, collected by a
 * CSqlSequence that checks each value against its column and keeps the first refusal. For a
 * settings group, its table is emptied, then each catalogue setting of that group is inserted in
 * catalogue order, with the group's record tables written right after a setting marked
 * listFollows, and the kept settings last. The lines group writes its record tables in order, with
 * the kept lines right after the extension table. Build hands back the statements only when no
 * step refused.
 */
#include "config/database/CCfgSaveBuilder.h"

#include "config/catalogue/CfgRecordTable.h"
#include "config/catalogue/CfgSettings.h"
#include "config/data/CCfgData.h"
#include "config/database/CSqlSequence.h"
#include "config/document/CfgLoadReport.h"

namespace {

/// A kept value as it goes into its statement: quoted text, or NULL.
std::string KeptValue(CSqlSequence& sql, const std::optional<std::string>& value, const char* table,
                      const char* column, const std::string& what)
{
    // An absent value becomes an unquoted NULL, so a kept NULL is written back as NULL rather than
    // as empty text.
    return value ? "'" + sql.Text(*value, table, column, what) + "'" : std::string("NULL");
}

void WriteSetting(CSqlSequence& sql, const CfgSetting& setting, const CCfgData& cfg)
{
    const char* table = CfgSettingTable(setting.group);
    // Only the value passes through sql.Text; the key goes into the format as the catalogue spells
    // it.
    const std::string format =
        std::string("INSERT INTO ") + table + " (Name, Value) VALUES ('" + setting.key + "', '%s')";
    sql.Insert(format.c_str(),
               {sql.Text(setting.Value(cfg), table, "value", std::string("设置 ") + setting.key + " 的值")});
}

/// The settings of names this program does not know, written back as they were.
void WriteKeptSettings(CSqlSequence& sql, CfgGroup group, const std::vector<KeptRow>& kept)
{
    const char* table = CfgSettingTable(group);
    // The value placeholder carries no quotes because KeptValue adds them, or writes NULL.
    const std::string format = std::string("INSERT INTO ") + table + " (Name, Value) VALUES ('%s', %s)";
    for (const KeptRow& setting : kept) {
        const std::string what = "数据库中的设置 " + setting.name + " 的";
        sql.Insert(format.c_str(), {sql.Text(setting.name, table, "name", what + "名称"),
                                    KeptValue(sql, setting.value, table, "value", what + "值")});
    }
}

template <class Record>
void WriteRecords(CSqlSequence& sql, const RecordTable<Record>& table, const CCfgData& cfg)
{
    sql.Empty(table.table);
    const std::string format = InsertFormat(table);
    // Counts records in the order forEach visits them, to name each one in a refusal; the third
    // record is named with index 2.
    std::size_t index = 0;
    std::vector<std::string> values;
    table.records.forEach(cfg, [&](const Record& record) {
        const std::string what = table.name(record, index++);
        // Reused across records: cleared so each INSERT carries only this record's inserted
        // fields, in the order of table.fields.
        values.clear();
        for (const RecordField<Record>& field : table.fields) {
            if (!field.inserted)
                continue;
            const std::string where = what + field.label;
            values.push_back(field.Visit(
                record,
                [&](const std::string& text) { return sql.Text(text, table.table, field.column, where); },
                [&](int number) { return sql.Number(number, table.table, field.column, where); },
                [&](bool) { return field.Spelled(record); }));
        }
        sql.Insert(format.c_str(), values);
    });
}

/// Lines of other types than the extensions', written back as they were after them, under
/// their own numbers, which no extension may take.
void WriteKeptLines(CSqlSequence& sql, const CCfgData& cfg, const CfgLoadReport& report)
{
    const char* table = ExtenTable().table;
    for (const KeptRow& line : report.keptLines) {
        std::string text;
        // A kept line whose number an extension also uses stops all kept lines; the refusal then
        // makes Build return false.
        if (cfg.Extens.Lookup(line.id, text)) {
            sql.Refuse("分机 " + std::to_string(line.id) + " 与数据库中类型为 " + std::to_string(line.type) +
                       " 的线路同号，而 conf_line 的每个号码只能出现一次。"
                       "请换一个分机号；未写入任何内容");
            return;
        }
        const std::string what =
            "数据库中类型为 " + std::to_string(line.type) + " 的线路 " + std::to_string(line.id) + " 的";
        sql.Insert(kKeptLinesInsert, {std::to_string(line.id), std::to_string(line.type),
                                      KeptValue(sql, line.value, table, "value", what + "值")});
    }
}

/// The middleware or device settings, the group's list after the setting it follows, then
/// the kept settings.
void WriteSettingsGroup(CSqlSequence& sql, CfgGroup group, const CCfgData& cfg, const CfgLoadReport& report)
{
    sql.Empty(CfgSettingTable(group));
    for (const CfgSetting& setting : CfgSettings()) {
        if (setting.group != group)
            continue;
        WriteSetting(sql, setting, cfg);
        if (setting.listFollows)
            ForEachRecordTable(group, [&](const auto& table) { WriteRecords(sql, table, cfg); });
    }
    WriteKeptSettings(sql, group, report.Kept(group));
}

void WriteLines(CSqlSequence& sql, const CCfgData& cfg, const CfgLoadReport& report)
{
    ForEachRecordTable(CfgGroup::Lines, [&](const auto& table) {
        WriteRecords(sql, table, cfg);
        // Compares the names as text, so the kept lines follow exactly the extension table.
        if (table.table == std::string(ExtenTable().table))
            WriteKeptLines(sql, cfg, report);
    });
}

} // namespace

bool CCfgSaveBuilder::Build(CfgGroup group, const CCfgData& cfg, const CfgLoadReport& report,
                            const CColumnRules& rules, int dbType, std::vector<SqlStatement>& statements,
                            std::string& refusal, TableEmptying emptying)
{
    // Cleared first, so a refused build leaves no statements from an earlier call.
    statements.clear();
    if (group == CfgGroup::Lines) {
        // For lines this check runs before any statement is built, and on failure it fills
        // `refusal` itself.
        if (!report.NoCutTextHeld(cfg, refusal))
            return false;
    }
    CSqlSequence sql(rules, dbType, emptying);
    if (group == CfgGroup::Lines)
        WriteLines(sql, cfg, report);
    else
        WriteSettingsGroup(sql, group, cfg, report);
    // Any refusal recorded in any table's step fails the whole build; statements are moved out
    // only when there was none.
    refusal = sql.Refusal();
    if (!refusal.empty())
        return false;
    statements = std::move(sql.Statements());
    return true;
}
