/*
 * Keeps a history of configuration writes in a MySQL table and reads it back. EntryStatement
 * builds the INSERT for one write of one group, and Ensure must have created the table before that
 * INSERT can succeed. Each stored version is the group's backup JSON, compressed with qCompress
 * and written as a hex literal; Version undoes this with HEX, fromHex and qUncompress. Every text
 * value is escaped for MySQL, so all statements assume a MySQL server. List treats a missing table
 * as an empty history rather than a failure.
 */
#include "config/database/CCfgHistory.h"

#include "config/catalogue/CfgGroups.h"
#include "config/document/CCfgChanges.h"
#include "config/formats/CCfgBackups.h"
#include "config/formats/CCfgFile.h"
#include "db/IOtlRecordset.h"
#include "db/SqlLiteral.h"

#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

const char* const CCfgHistory::kTable = "tarvex_history";
// IF NOT EXISTS lets Ensure run on every write without failing once the table is there; a MySQL
// text column holds 65535 bytes, the same limit as kNoteBytes.
const char* const CCfgHistory::kCreate =
    "CREATE TABLE IF NOT EXISTS tarvex_history (id bigint NOT NULL auto_increment, saved_at datetime NOT "
    "NULL, "
    "db_user varchar(300) NOT NULL, host varchar(255) NOT NULL, os_user varchar(255) NOT NULL, "
    "data_source varchar(255) NOT NULL, cfg_group varchar(20) NOT NULL, kind varchar(20) NOT NULL, "
    "changes mediumtext NOT NULL, before_cfg longblob NOT NULL, after_cfg longblob NOT NULL, note text, "
    "PRIMARY KEY (id), KEY saved_at (saved_at)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4";

namespace {

std::string OsUser()
{
    // getpwuid returns null when the uid has no passwd entry; the USER variable is used then, and
    // an empty name results if that is unset too.
    if (const passwd* user = getpwuid(getuid()))
        return user->pw_name;
    return qEnvironmentVariable("USER").toStdString();
}

std::string Text(const std::string& text)
{
    // Every text value is inserted as an escaped quoted literal, so the statements carry no
    // parameters.
    return "'" + EscapeSqlText(text, DbTypeMySql) + "'";
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    // Puts a newline only between lines, with none at the end: {"a","b"} gives "a\nb" and an empty
    // list gives "". List counts these newlines to get the number of changes.
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

} // namespace

std::string CCfgHistory::Exists()
{
    // A scalar subquery that gives 0 or 1 for the current schema, so it can go into a combined
    // head or a plain SELECT.
    return "(SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = "
           "'tarvex_history')";
}

std::string CCfgHistory::VersionLiteral(const CCfgData& cfg, CfgGroup group, const std::string& dataSource)
{
    QByteArray json;
    std::string ignored;
    // The backup's error text is thrown away. qCompress adds its length header, which qUncompress
    // in Version needs.
    CCfgFile::BackupToJson(cfg, {dataSource, CCfgBackups::Now(), group}, json, ignored);
    return "X'" + qCompress(json).toHex().toStdString() + "'";
}

bool CCfgHistory::Ensure(IOtlConnection& db, std::string& error)
{
    if (db.ExecuteSql(kCreate))
        return true;
    error = "无法建立修改历史表 " + std::string(kTable) + "：" + db.GetLastErrorText() +
            "\r\n请数据库管理员授予建表权限（GRANT CREATE ON 数据库.* TO "
            "账户），或在数据源设置中选择“不记录历史”";
    return false;
}

SqlStatement CCfgHistory::EntryStatement(IOtlConnection& db, CfgGroup group, const CfgWriteReason& reason,
                                         const CCfgData& before, const CCfgData& after,
                                         const std::string& beforeVersion, const std::string& afterVersion)
{
    // The comparison covers all the data and is then cut down to this group, so the entry lists
    // only this group's changes.
    CCfgChanges changes = CCfgChanges::Compare(before, after);
    changes.Restrict({group});
    const std::string dataSource = db.DataSourceName();
    // NOW() and CURRENT_USER() are evaluated by the server: the time uses the server's clock, and
    // the account is the one SetNote later checks against.
    return {false,
            "INSERT INTO tarvex_history (saved_at, db_user, host, os_user, data_source, cfg_group, kind, "
            "changes, before_cfg, after_cfg, note) VALUES (NOW(), CURRENT_USER(), " +
                Text(QSysInfo::machineHostName().toStdString()) + ", " + Text(OsUser()) + ", " +
                Text(dataSource) + ", " + Text(CfgGroupKey(group)) + ", " + Text(reason.kind) + ", " +
                Text(Joined(changes.Lines(group))) + ", " + beforeVersion + ", " + afterVersion + ", " +
                (reason.note.empty() ? "NULL" : Text(reason.note)) + ")"};
}

std::string CCfgHistory::NoteRefusal(const std::string& note)
{
    // The size is counted in bytes, not characters, so a Chinese character in UTF-8 counts as
    // three.
    if (note.size() <= kNoteBytes)
        return {};
    return "备注有 " + std::to_string(note.size()) + " 字节，最多 " + std::to_string(kNoteBytes) + " 字节";
}

bool CCfgHistory::SetNote(IOtlConnection& db, long long id, const std::string& note, std::string& error)
{
    error = NoteRefusal(note);
    if (!error.empty())
        return false;
    // A note speaks for whoever wrote: one's own entries only.
    const std::string entry = " FROM tarvex_history WHERE id = " + std::to_string(id);
    // Anything other than "1" is refused, including an id with no row.
    if (db.QueryValue("SELECT db_user = CURRENT_USER()" + entry) != "1") {
        error = "修改历史第 " + std::to_string(id) + " 条不是本账户写入的";
        return false;
    }
    // An empty note is written as NULL, which List shows as an empty string through IFNULL. The
    // account condition is repeated in the UPDATE itself.
    if (!db.ExecuteSql(
            "UPDATE tarvex_history SET note = " + (note.empty() ? std::string("NULL") : Text(note)) +
            " WHERE id = " + std::to_string(id) + " AND db_user = CURRENT_USER()")) {
        error = db.GetLastErrorText();
        return false;
    }
    return true;
}

bool CCfgHistory::List(IOtlConnection& db, const Filter& filter, std::vector<Entry>& entries,
                       std::string& error)
{
    std::string where;
    // The first condition opens with WHERE and each later one adds AND.
    const auto condition = [&where](const std::string& text) {
        where += (where.empty() ? " WHERE " : " AND ") + text;
    };
    if (!filter.group.empty())
        condition("cfg_group = " + Text(filter.group));
    if (!filter.since.empty())
        condition("saved_at >= " + Text(filter.since));
    // The column order must match the field numbers 1 to 11 read below. The change count is 1 plus
    // the number of newlines, or 0 when there are no changes: "a\nb\nc" has two newlines, giving
    // 3. LIMIT is added only when the limit is positive.
    const RecordsetPtr rows(db.OpenRecordset(
        "SELECT id, DATE_FORMAT(saved_at, '%Y-%m-%d %H:%i:%s'), db_user, host, os_user, data_source, "
        "cfg_group, "
        "kind, SUBSTRING_INDEX(changes, '\\n', 1), "
        "IF(changes = '', 0, 1 + LENGTH(changes) - LENGTH(REPLACE(changes, '\\n', ''))), IFNULL(note, '') "
        "FROM tarvex_history" +
        where + " ORDER BY id DESC" + (filter.limit > 0 ? " LIMIT " + std::to_string(filter.limit) : "")));
    entries.clear();
    if (!rows) {
        error = "无法读取修改历史：" + db.GetLastErrorText();
        // No write has made the table yet: an empty history.
        return db.QueryValue("SELECT " + Exists()) == "0";
    }
    while (!rows->IsEof()) {
        rows->FetchNext();
        Entry entry;
        entry.id = std::stoll(rows->GetFieldString(1));
        entry.time = rows->GetFieldString(2);
        entry.account = rows->GetFieldString(3);
        entry.host = rows->GetFieldString(4);
        entry.osUser = rows->GetFieldString(5);
        entry.dataSource = rows->GetFieldString(6);
        entry.group = rows->GetFieldString(7);
        entry.kind = rows->GetFieldString(8);
        entry.summary = rows->GetFieldString(9);
        entry.changeCount = rows->GetFieldInt(10);
        entry.note = rows->GetFieldString(11);
        entries.push_back(std::move(entry));
    }
    return true;
}

bool CCfgHistory::Changes(IOtlConnection& db, long long id, std::string& changes, std::string& error)
{
    const RecordsetPtr rows(
        db.OpenRecordset("SELECT changes FROM tarvex_history WHERE id = " + std::to_string(id)));
    // A failed query and a missing row give different messages.
    if (!rows || rows->IsEof()) {
        error = rows ? "修改历史中没有第 " + std::to_string(id) + " 条"
                     : "无法读取修改历史：" + db.GetLastErrorText();
        return false;
    }
    rows->FetchNext();
    changes = rows->GetFieldString(1);
    return true;
}

bool CCfgHistory::Version(IOtlConnection& db, long long id, bool after, QByteArray& file, std::string& error)
{
    // HEX returns the blob as text. fromHex followed by qUncompress reverses VersionLiteral.
    const RecordsetPtr rows(db.OpenRecordset("SELECT HEX(" + std::string(after ? "after_cfg" : "before_cfg") +
                                             ") FROM tarvex_history WHERE id = " + std::to_string(id)));
    if (!rows || rows->IsEof()) {
        error = rows ? "修改历史中没有第 " + std::to_string(id) + " 条"
                     : "无法读取修改历史：" + db.GetLastErrorText();
        return false;
    }
    rows->FetchNext();
    file = qUncompress(QByteArray::fromHex(QByteArray::fromStdString(rows->GetFieldString(1))));
    // qUncompress returns an empty array when the data cannot be decompressed, so an empty result
    // counts as corruption.
    if (file.isEmpty()) {
        error = "修改历史第 " + std::to_string(id) + " 条中的配置已损坏";
        return false;
    }
    return true;
}
