/*
 * Wraps one ODBC statement handle: the constructor allocates it on a connection and the destructor
 * frees it, Run sends a text, NextResult and Drain step through its results, and FetchRow reads
 * each row's columns as text through ReadColumn. Diagnostics reads the connection's records
 * instead when no statement handle could be allocated. OdbcSucceeded decides success for every
 * driver call here.
 */
#include "db/COdbcStatement.h"

#include "db/ServerErrors.h"

#include <sqlext.h>
#include <utility>

namespace {

/// Reads one column of the current row; nullopt for NULL.
bool ReadColumn(SQLHSTMT statement, SQLUSMALLINT column, CMemoryRecordset::Value& value)
{
    // The value is read in chunks of this buffer and joined in `text`; if the very first call
    // already returns SQL_NO_DATA, the value becomes an empty string, not nullopt.
    char buffer[4096];
    std::string text;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(statement, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        if (!OdbcSucceeded(rc))
            return false;
        if (indicator == SQL_NULL_DATA) {
            value.reset();
            return true;
        }
        // SQL_C_CHAR data is null-terminated, so a full chunk carries one byte less than the
        // buffer; for a 5000-byte value the first call reports 5000, 4095 bytes are kept, and the
        // second reports 905, which are kept and end the loop.
        const bool truncated = indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer);
        text.append(buffer, truncated ? sizeof buffer - 1 : static_cast<std::size_t>(indicator));
        if (!truncated)
            break;
    }
    value = std::move(text);
    return true;
}

} // namespace

bool OdbcSucceeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

std::string OdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, long* serverError)
{
    std::string text;
    if (serverError)
        *serverError = 0;
    // Records are numbered from 1; the loop ends at the first one SQLGetDiagRec does not return,
    // SQL_NO_DATA past the last included.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER nativeError = 0;
        SQLCHAR message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &nativeError, message,
                                           static_cast<SQLSMALLINT>(sizeof message), &length);
        if (!OdbcSucceeded(rc))
            break;
        // Keeps the first nonzero number: a record whose native error is 0 takes one from its
        // SQLSTATE, and while that is 0 too, a later record may still set it.
        if (serverError && *serverError == 0)
            *serverError =
                nativeError != 0 ? nativeError : ServerErrorOfState(reinterpret_cast<const char*>(state));
        if (!text.empty())
            text += '\n';
        text += reinterpret_cast<const char*>(message);
    }
    return text;
}

COdbcStatement::COdbcStatement(SQLHDBC dbc) : m_dbc(dbc)
{
    // A null handle on failure makes IsValid false and keeps the destructor from freeing it.
    if (!OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_handle)))
        m_handle = SQL_NULL_HSTMT;
}

COdbcStatement::~COdbcStatement()
{
    if (m_handle != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
}

std::string COdbcStatement::Diagnostics(long* serverError) const
{
    // Without a statement handle, the allocation's failure is recorded on the connection, so its
    // records are read instead.
    return IsValid() ? OdbcDiagnostics(SQL_HANDLE_STMT, m_handle, serverError)
                     : OdbcDiagnostics(SQL_HANDLE_DBC, m_dbc, serverError);
}

bool COdbcStatement::Run(const std::string& sql)
{
    // SQLExecDirect takes a non-const pointer; the length is passed, so no terminator is relied
    // on.
    auto* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.data()));
    const SQLRETURN rc = SQLExecDirect(m_handle, text, static_cast<SQLINTEGER>(sql.size()));
    return OdbcSucceeded(rc) || rc == SQL_NO_DATA;
}

bool COdbcStatement::NextResult(bool& end)
{
    const SQLRETURN rc = SQLMoreResults(m_handle);
    end = rc == SQL_NO_DATA;
    return OdbcSucceeded(rc);
}

bool COdbcStatement::Drain()
{
    for (;;) {
        bool end = false;
        // Loops until NextResult fails; true only when that was the end of the results, false when
        // a further result failed.
        if (!NextResult(end))
            return end;
    }
}

int COdbcStatement::ColumnCount() const
{
    SQLSMALLINT columns = 0;
    // The call's own return is not checked; `columns` stays 0 if it fails.
    SQLNumResultCols(m_handle, &columns);
    return columns;
}

bool COdbcStatement::FetchRow(int columns, std::vector<CMemoryRecordset::Value>& row, bool& failed)
{
    failed = false;
    const SQLRETURN rc = SQLFetch(m_handle);
    if (rc == SQL_NO_DATA)
        return false;
    failed = !OdbcSucceeded(rc);
    // The row is sized even after a failed fetch; columns are numbered from 1, so column n lands
    // in row[n - 1], and reading stops at the first column that fails.
    row.resize(static_cast<std::size_t>(columns));
    for (SQLUSMALLINT column = 1; !failed && column <= columns; ++column)
        failed = !ReadColumn(m_handle, column, row[column - 1]);
    return !failed;
}
