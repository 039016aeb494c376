/*
 * Keeps the configuration tables usable on a Galera cluster. It finds tables stored outside
 * InnoDB, refuses saves to them on a cluster node and converts them. Each query builds a quoted IN
 * list of the table names and asks information_schema about the current database. AllInnoDb and
 * ReplicatedCheck only return SQL text for a caller to run, while Find, Replicated and Convert use
 * the connection themselves.
 */
#include "config/database/CCfgClusterTables.h"

#include "db/IOtlConnection.h"
#include "db/IOtlRecordset.h"

const char* const CCfgClusterTables::kLockTable = "tarvex_lock";
// name is the primary key, so two claims on the same group cannot both insert. The table is InnoDB
// itself, so the cluster replicates it.
const char* const CCfgClusterTables::kLockTableCreate =
    "CREATE TABLE IF NOT EXISTS tarvex_lock (name varchar(64) NOT NULL, token char(36) default NULL, "
    "saved_by varchar(300) default NULL, saved_at datetime default NULL, held_until datetime default NULL, "
    "PRIMARY KEY (name)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4";

bool CCfgClusterTables::Find(IOtlConnection& db, const std::vector<std::string>& tables,
                             std::vector<Table>& notReplicated, std::string& error)
{
    notReplicated.clear();
    std::string names;
    // For {"conf_line", "conf_dev"} this builds 'conf_line', 'conf_dev'.
    for (const std::string& table : tables)
        names += (names.empty() ? "'" : ", '") + table + "'";
    const RecordsetPtr rows(db.OpenRecordset(
        "SELECT TABLE_NAME, ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
        "TABLE_NAME IN (" +
        names + ") AND ENGINE <> 'InnoDB' ORDER BY TABLE_NAME"));
    if (!rows) {
        error = "无法读取配置表的存储引擎：" + db.GetLastErrorText();
        return false;
    }
    while (!rows->IsEof()) {
        rows->FetchNext();
        // Fields are numbered from 1: the table name, then its engine.
        notReplicated.push_back({rows->GetFieldString(1), rows->GetFieldString(2)});
    }
    return true;
}

bool CCfgClusterTables::Replicated(IOtlConnection& db, const std::vector<std::string>& tables,
                                   std::string& error)
{
    // Off a cluster any engine will do, so no query is sent.
    if (!db.Role().clusterNode)
        return true;
    std::vector<Table> notReplicated;
    if (!Find(db, tables, notReplicated, error)) {
        // Find's error already names the cause; this adds that the save wrote nothing.
        error += "；未写入任何内容";
        return false;
    }
    if (notReplicated.empty())
        return true;
    error = "数据源 " + db.DataSourceName() + " 是集群节点，而这些配置表的存储引擎不会在集群中复制：" +
            Names(notReplicated) +
            "。写入这里的内容不会到达其他节点，因此未写入任何内容。请先用“数据库 → 转换为事务表（InnoDB）”"
            "（或命令 tarvex convert-innodb）把它们转换为 InnoDB";
    return false;
}

std::string CCfgClusterTables::AllInnoDb(const std::vector<std::string>& tables)
{
    std::string names;
    for (const std::string& table : tables)
        names += (names.empty() ? "'" : ", '") + table + "'";
    // Missing tables also lower the count, so for two tables the expression holds only when both
    // exist and both are InnoDB.
    return "(SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME "
           "IN (" +
           names + ") AND ENGINE = 'InnoDB') = " + std::to_string(tables.size());
}

std::string CCfgClusterTables::ReplicatedCheck(const std::vector<std::string>& tables)
{
    std::string names;
    for (const std::string& table : tables)
        names += (names.empty() ? "'" : ", '") + table + "'";
    // Inserts nothing, unless a table is found: its NULL name then fails the statement.
    return "INSERT INTO " + std::string(kLockTable) +
           " (name) SELECT NULL FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
           "TABLE_NAME IN (" +
           names + ") AND ENGINE <> 'InnoDB' LIMIT 1";
}

bool CCfgClusterTables::Convert(IOtlConnection& db, const std::vector<Table>& tables,
                                std::vector<std::string>& converted, std::string& error)
{
    converted.clear();
    const bool clusterNode = db.Role().clusterNode;
    for (const Table& table : tables) {
        // On a node every other node would convert its own copy, which need not hold the same
        // rows: a copy of this node's rows, in a table the cluster replicates, takes the old
        // table's place at once on every node.
        const std::string copy = "tarvex_new_" + table.name;
        const std::string old = "tarvex_old_" + table.name;
        // The node path first drops what an earlier failed run may have left. The two-way RENAME
        // then swaps the tables in a single statement. Off a cluster, a single ALTER converts the
        // table in place.
        const std::vector<std::string> statements =
            clusterNode ? std::vector<std::string>{"DROP TABLE IF EXISTS " + copy + ", " + old,
                                                   "CREATE TABLE " + copy + " LIKE " + table.name,
                                                   "ALTER TABLE " + copy + " ENGINE=InnoDB",
                                                   "INSERT INTO " + copy + " SELECT * FROM " + table.name,
                                                   "RENAME TABLE " + table.name + " TO " + old + ", " + copy +
                                                       " TO " + table.name,
                                                   "DROP TABLE " + old}
                        : std::vector<std::string>{"ALTER TABLE " + table.name + " ENGINE=InnoDB"};
        for (const std::string& statement : statements) {
            // Stops at the first failing statement, and the current table is not added to
            // converted. On the node path its tarvex_new_ copy may stay until the next run drops
            // it.
            if (!db.ExecuteSql(statement)) {
                error = "无法把表 " + table.name + " 转换为 InnoDB：" + db.GetLastErrorText();
                return false;
            }
        }
        converted.push_back(table.name);
    }
    return true;
}

std::string CCfgClusterTables::Names(const std::vector<Table>& tables)
{
    std::string names;
    // Joined with 、, each name followed by its engine in parentheses.
    for (const Table& table : tables)
        names += (names.empty() ? "" : "、") + table.name + " (" + table.engine + ")";
    return names;
}
