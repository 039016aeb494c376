/*
 * Reads table metadata of the current test database from information_schema through the process
 * connection, and uses those reads to check how a table set-up stops at a blocking view. Table
 * names are spliced into the SQL text, bare or between single quotes, so callers pass plain names.
 * CreateStopsAtBlocked runs create twice around MarkAll and the view swap, then StoppedAt reads
 * comments and kinds to judge the second run.
 */
#include "support/SchemaInfo.h"

#include "db/IOtlConnection.h"
#include "support/TestDatabase.h"

namespace SchemaInfo {

namespace {

std::string Value(const std::string& query)
{
    return IOtlConnection::getInstance()->QueryValue(query);
}

// DATABASE() limits the match to the connection's current schema, so tables of the same name in
// other schemas do not count.
std::string Named(const std::string& table)
{
    return "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '" + table + "'";
}

} // namespace

std::vector<std::string> Columns(const std::string& table)
{
    // One column per row. NULLIF turns an empty EXTRA into NULL, which CONCAT_WS skips, so a
    // column without an extra attribute gets no trailing space.
    return TestDatabase::Rows(
        "SELECT CONCAT_WS(' ', COLUMN_NAME, COLUMN_TYPE, IF(IS_NULLABLE = 'YES', 'NULL', "
        "'NOT NULL'), NULLIF(EXTRA, '')) FROM information_schema.COLUMNS WHERE " +
            Named(table) + " ORDER BY ORDINAL_POSITION",
        1);
}

std::string EngineAndCharset(const std::string& table)
{
    return Value("SELECT CONCAT(t.ENGINE, '|', c.CHARACTER_SET_NAME) FROM information_schema.TABLES t JOIN "
                 "information_schema.COLLATION_CHARACTER_SET_APPLICABILITY c ON c.COLLATION_NAME = "
                 "t.TABLE_COLLATION WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_NAME = '" +
                 table + "'");
}

std::string PrimaryKey(const std::string& table)
{
    // Ordered by SEQ_IN_INDEX so a composite key lists its columns in key order, for example
    // "a,b".
    return Value(
        "SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM information_schema.STATISTICS WHERE " +
        Named(table) + " AND INDEX_NAME = 'PRIMARY'");
}

std::string Kind(const std::string& table)
{
    return Value("SELECT TABLE_TYPE FROM information_schema.TABLES WHERE " + Named(table));
}

std::string Comment(const std::string& table)
{
    return Value("SELECT TABLE_COMMENT FROM information_schema.TABLES WHERE " + Named(table));
}

std::string RowCount(const std::string& table)
{
    return IOtlConnection::getInstance()->QueryValue("SELECT COUNT(*) FROM " + table);
}

bool MarkAll(const std::vector<std::string>& tables, const std::string& comment)
{
    std::vector<std::string> statements;
    for (const std::string& table : tables)
        statements.push_back("ALTER TABLE " + table + " COMMENT = '" + comment + "'");
    return TestDatabase::Run(statements);
}

std::string StoppedAt(const std::vector<std::string>& tables, std::size_t blocked, const std::string& marked)
{
    // Example: with three tables and blocked at 1, table 0 must have lost its comment, table 1
    // must still be a view, and table 2 must still carry marked. The first mismatch is returned.
    for (std::size_t index = 0; index < tables.size(); ++index) {
        const std::string& table = tables[index];
        if (index < blocked && !Comment(table).empty())
            return table + " was not made anew";
        if (index == blocked && Kind(table) != "VIEW")
            return table + " is no longer the view that blocked it";
        if (index > blocked && Comment(table) != marked)
            return table + " was touched after the set-up stopped";
    }
    return {};
}

std::string CreateStopsAtBlocked(const std::vector<std::string>& tables, std::size_t blocked,
                                 const std::function<bool()>& create)
{
    const std::string& blocker = tables[blocked];
    // The first create builds the tables so there is something to mark before the blocker is
    // swapped for a view.
    if (!TestDatabase::DropTables(tables) || !create() || !MarkAll(tables, "before") ||
        !TestDatabase::Run({"DROP TABLE " + blocker, "CREATE VIEW " + blocker + " AS SELECT 1 AS x"}))
        return "the tables could not be prepared";
    std::string wrong =
        create() ? std::string("the set-up succeeded past the view") : StoppedAt(tables, blocked, "before");
    // The view is dropped whatever the outcome, and a failed drop is added to the message, so a
    // later test does not meet it.
    if (!TestDatabase::Run({"DROP VIEW " + blocker}))
        wrong += " (the view stays)";
    return wrong;
}

} // namespace SchemaInfo
