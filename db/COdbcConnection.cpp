/*
 * Holds one ODBC environment for the object's life and at most one connection handle, opened
 * through COdbcLogin and kept with its login so Reconnect can repeat it. Each operation clears the
 * last error, checks for a handle, runs any session check still due from the login, runs its SQL
 * inside WaitForServer, then records success with Answered or the diagnostics with Failed, and
 * calls RoundTripDone. EnsureOpen trusts an answer younger than two seconds; otherwise it asks the
 * driver whether the connection is dead and logs in again if so. A session check can instead
 * travel with the next statement's text (CarrySessionCheck, then TakeSessionCheck); a failed check
 * closes the handle, and later calls report its reason until the next login or Disconnect.
 */
#include "db/COdbcConnection.h"

#include "db/COdbcStatement.h"
#include "db/ConnectionString.h"
#include "db/ServerErrors.h"

#include <memory>
#include <sqlext.h>
#include <utility>

namespace {

// How long after its last answer a session is taken as open without asking the server.
constexpr std::chrono::seconds kAnswerStaysFresh(2);

const char* const kNotConnected = "数据库未连接";

} // namespace

COdbcConnection::COdbcConnection()
{
    // The ODBC 3 version must be set on the environment before any connection is allocated from
    // it; a failed allocation leaves a null handle, which LogIn reports on every connect.
    if (OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env)))
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    else
        m_env = SQL_NULL_HENV;
}

COdbcConnection::~COdbcConnection()
{
    CloseHandle();
    if (m_env != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

void COdbcConnection::Succeeded()
{
    m_lastError.clear();
    m_lastServerError = 0;
}

void COdbcConnection::Failed(const COdbcStatement& statement)
{
    // The session may be gone: the next operation asks before its first statement.
    m_answeredAt = {};
    // Diagnostics also stores the server's error number in m_lastServerError; the text is passed
    // through ExplainServerError with the data source name.
    const std::string text = statement.Diagnostics(&m_lastServerError);
    m_lastError = ExplainServerError(text, DataSourceName());
}

void COdbcConnection::CloseHandle()
{
    // A pending check belongs to the handle being closed, so it is dropped even when no handle is
    // open.
    m_pendingCheck = PendingCheck::None;
    if (m_dbc == SQL_NULL_HDBC)
        return;
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    m_dbc = SQL_NULL_HDBC;
}

void COdbcConnection::FailNotOpen()
{
    // After a refused session, later calls give the refusal's reason instead of the plain
    // not-connected text, until LogIn or Disconnect clears m_refusal.
    m_lastError = m_refusal.empty() ? kNotConnected : m_refusal;
}

void COdbcConnection::Refuse(const std::string& why)
{
    // Closing the handle makes later operations stop at their null-handle test and report this
    // reason through FailNotOpen.
    CloseHandle();
    m_answeredAt = {};
    m_lastError = m_refusal = why;
}

bool COdbcConnection::Connect(const std::string& connectString, std::string& errorText)
{
    return LogIn(COdbcLogin::WithString(connectString), false, errorText);
}

bool COdbcConnection::ConnectDsn(const std::string& dsn, const std::string& user, const std::string& password,
                                 std::string& errorText)
{
    return LogIn(COdbcLogin::ToDataSource(dsn, user, password), false, errorText);
}

bool COdbcConnection::ConnectToRead(const std::string& connectString, std::string& errorText)
{
    return LogIn(COdbcLogin::WithString(connectString), true, errorText);
}

bool COdbcConnection::ConnectDsnToRead(const std::string& dsn, const std::string& user,
                                       const std::string& password, std::string& errorText)
{
    return LogIn(COdbcLogin::ToDataSource(dsn, user, password), true, errorText);
}

bool COdbcConnection::LogIn(const COdbcLogin& login, bool checkLater, std::string& errorText)
{
    Succeeded();
    errorText.clear();
    if (m_env == SQL_NULL_HENV) {
        errorText = m_lastError = "ODBC environment could not be allocated";
        return false;
    }
    COdbcLogin::Session session;
    // With checkLater true, Open may leave the session check pending for the first statement; the
    // read variants and Reconnect pass true, Connect and ConnectDsn false.
    if (!login.Open(m_env, checkLater, session, errorText)) {
        m_lastError = errorText;
        return false;
    }
    // Only a successful connect replaces the one that was open.
    CloseHandle();
    m_dbc = session.dbc;
    m_dbType = session.dbType;
    m_multiStatements = session.multiStatements;
    m_mariaDb = session.mariaDb;
    m_role = session.role;
    m_pendingCheck = session.checkPending ? PendingCheck::Due : PendingCheck::None;
    m_refusal.clear();
    // Reconnect repeats m_lastLogin, so it is stored only after Open succeeded.
    m_lastLogin = login;
    m_loggedIn = true;
    Answered();
    return true;
}

bool COdbcConnection::Reconnect()
{
    if (!m_loggedIn) {
        m_lastError = kNotConnected;
        return false;
    }
    std::string errorText;
    // The copy keeps login from aliasing m_lastLogin, which LogIn assigns from it.
    return LogIn(COdbcLogin(m_lastLogin), true, errorText);
}

bool COdbcConnection::EnsureOpen(bool& reconnected, OpenCheck check)
{
    reconnected = false;
    Succeeded();
    // With TrustARecentAnswer and an answer 1.5 s old, this returns true without calling the
    // driver; at 2 s or later, or with any other check, the driver is asked.
    if (m_dbc != SQL_NULL_HDBC && check == OpenCheck::TrustARecentAnswer &&
        std::chrono::steady_clock::now() - m_answeredAt < kAnswerStaysFresh)
        return true;
    if (m_dbc != SQL_NULL_HDBC) {
        // The driver asks the server, so a session that was dropped shows here.
        SQLUINTEGER dead = SQL_CD_FALSE;
        // The call's result is not tested; dead starts as SQL_CD_FALSE, so a failed call counts as
        // alive.
        SQLGetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
        RoundTripDone();
        if (dead != SQL_CD_TRUE) {
            Answered();
            return true;
        }
    }
    // No handle, or a dead one, leads to a fresh login with the stored one; reconnected tells the
    // caller a new session was opened.
    reconnected = Reconnect();
    return reconnected;
}

bool COdbcConnection::Disconnect()
{
    Succeeded();
    CloseHandle();
    // With the refusal cleared, FailNotOpen falls back to the plain not-connected text.
    m_refusal.clear();
    return true;
}

ServerRole COdbcConnection::Role()
{
    // The role may only be settled by the session check, so a pending one, even a carried one,
    // runs first.
    CheckPendingSession(false);
    return m_role;
}

bool COdbcConnection::CheckPendingSession(bool read)
{
    // Reads pass while a check is Carried, since it travels with their text; writes and Role make
    // the check themselves.
    if (m_pendingCheck == PendingCheck::None || (read && m_pendingCheck == PendingCheck::Carried))
        return true;
    // Reset before checking, so a failed check is not retried; Refuse then closes the handle.
    m_pendingCheck = PendingCheck::None;
    std::string why;
    const bool fits = COdbcLogin::CheckSession(m_dbc, m_mariaDb, m_role, why);
    RoundTripDone();
    if (!fits)
        Refuse(why);
    return fits;
}

std::vector<std::string> COdbcConnection::CarrySessionCheck()
{
    // Marks the check Carried and returns the values whose answers TakeSessionCheck will judge;
    // nothing when no check is due.
    if (m_pendingCheck != PendingCheck::Due)
        return {};
    m_pendingCheck = PendingCheck::Carried;
    return COdbcLogin::SessionValues(m_mariaDb);
}

IOtlConnection::SessionCheck COdbcConnection::TakeSessionCheck(const std::vector<std::string>& values)
{
    if (m_pendingCheck != PendingCheck::Carried)
        return SessionCheck::Fit;
    // No values came back with the statement, so the check is made now, with a round trip of its
    // own.
    if (values.empty())
        return CheckPendingSession(false) ? SessionCheck::Fit : SessionCheck::Refused;
    m_pendingCheck = PendingCheck::None;
    std::string why;
    if (COdbcLogin::TakeCheck(values, m_role, why))
        return SessionCheck::Fit;
    // As at a login: a driver that passed over its first statements gets the mode on its own.
    const bool setUp = COdbcLogin::SetUpSession(m_dbc, m_mariaDb, m_role, why);
    RoundTripDone();
    if (setUp)
        return SessionCheck::SetUpAgain;
    Refuse(why);
    return SessionCheck::Refused;
}

int COdbcConnection::GetDbType()
{
    return m_dbType;
}

bool COdbcConnection::Execute(const std::string& sql)
{
    Succeeded();
    if (m_dbc == SQL_NULL_HDBC) {
        FailNotOpen();
        return false;
    }
    if (!CheckPendingSession(false))
        return false;
    COdbcStatement statement(m_dbc);
    bool done = false;
    // All three must hold: Drain reads through the remaining results, so a later statement's error
    // also fails the call.
    WaitForServer([&] { done = statement.IsValid() && statement.Run(sql) && statement.Drain(); });
    if (done)
        Answered();
    else
        Failed(statement);
    RoundTripDone();
    return done;
}

bool COdbcConnection::ExecuteSql(const std::string& sql)
{
    return Execute(sql);
}

bool COdbcConnection::ExecuteSqlNoCheck(const std::string& sql)
{
    return Execute(sql);
}

bool COdbcConnection::ExecuteInsert(const std::string& sql)
{
    return Execute(sql);
}

bool COdbcConnection::ExecuteText(const std::vector<SqlStatement>& statements, std::size_t first,
                                  std::size_t last, std::size_t& executed)
{
    std::string text;
    // Joins statements first to last - 1 with ';': with first 2 and last 5, statements 2, 3 and 4.
    for (std::size_t index = first; index < last; ++index) {
        if (index > first)
            text += ';';
        text += statements[index].text;
    }
    COdbcStatement statement(m_dbc);
    // The server runs the statements of one text in order and stops at the first that
    // fails; each gives one result, so the results counted before the failure are the
    // statements that took effect.
    bool done = false;
    WaitForServer([&] {
        done = statement.IsValid() && statement.Run(text);
        if (!done)
            return;
        // Example: three statements where the second fails: Run counts one, the next NextResult
        // fails with end false, so done is false and executed rose by one. All three succeeding
        // count three, then end is true.
        for (++executed;; ++executed) {
            bool end = false;
            if (!statement.NextResult(end)) {
                done = end;
                return;
            }
        }
    });
    if (done)
        Answered();
    else
        Failed(statement);
    RoundTripDone();
    return done;
}

bool COdbcConnection::ExecuteBatch(const std::vector<SqlStatement>& statements, std::size_t& executed)
{
    // Without multi-statement support or without a handle, the base class's ExecuteBatch is used.
    if (!m_multiStatements || m_dbc == SQL_NULL_HDBC)
        return IOtlConnection::ExecuteBatch(statements, executed);
    Succeeded();
    executed = 0;
    if (!CheckPendingSession(false))
        return false;
    std::size_t first = 0;
    while (first < statements.size()) {
        std::size_t last = first;
        std::size_t bytes = 0;
        // A chunk holds at most kBatchStatements statements and kBatchBytes bytes, one separator
        // counted per statement, but always at least one statement, even one over the byte limit.
        while (last < statements.size() && last - first < kBatchStatements &&
               (last == first || bytes + statements[last].text.size() + 1 <= kBatchBytes)) {
            bytes += statements[last].text.size() + 1;
            ++last;
        }
        // executed accumulates across chunks, so on failure it counts the statements of earlier
        // chunks plus those of the failing chunk that took effect.
        if (!ExecuteText(statements, first, last, executed))
            return false;
        first = last;
    }
    return true;
}

std::string COdbcConnection::QueryValue(const std::string& sql)
{
    const RecordsetPtr rows(OpenRecordset(sql));
    // An empty result with an empty GetLastErrorText means no row; after a failure the error text
    // is set.
    if (!rows || rows->IsEof())
        return {};
    rows->FetchNext();
    return rows->GetFieldString(1);
}

// OpenRecordset wraps ReadRecordset so that RoundTripDone runs on every return path, the early
// ones included; the caller owns the returned recordset.
IOtlRecordset* COdbcConnection::OpenRecordset(const std::string& sql)
{
    IOtlRecordset* rows = ReadRecordset(sql);
    RoundTripDone();
    return rows;
}

IOtlRecordset* COdbcConnection::ReadRecordset(const std::string& sql)
{
    Succeeded();
    if (m_dbc == SQL_NULL_HDBC) {
        FailNotOpen();
        return nullptr;
    }
    if (!CheckPendingSession(true))
        return nullptr;
    COdbcStatement statement(m_dbc);
    bool ran = false;
    WaitForServer([&] {
        ran = statement.IsValid() && statement.Run(sql);
        // The rows are those of the first result that has columns: statements before the
        // query in the same text (a transaction begun, a lock row written) give none.
        for (bool end = false; ran && statement.ColumnCount() == 0 && !end;)
            ran = statement.NextResult(end) || end;
    });
    if (!ran) {
        Failed(statement);
        return nullptr;
    }
    const int columnCount = statement.ColumnCount();
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(columnCount));
    for (SQLUSMALLINT column = 1; column <= columnCount; ++column) {
        // The buffer is zeroed so the name is terminated even if the call fails.
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, dataType = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(statement.Handle(), column, name, static_cast<SQLSMALLINT>(sizeof name), &nameLength,
                       &dataType, &size, &decimals, &nullable);
        names.emplace_back(reinterpret_cast<const char*>(name));
    }

    auto rows = std::make_unique<CMemoryRecordset>(std::move(names));
    if (columnCount > 0) {
        // The driver has the whole result at hand: its size is known before the rows.
        SQLLEN rowCount = 0;
        // Rows are reserved only for a positive count; drivers may answer -1 for a query.
        if (OdbcSucceeded(SQLRowCount(statement.Handle(), &rowCount)) && rowCount > 0)
            rows->Reserve(static_cast<std::size_t>(rowCount));
        std::vector<CMemoryRecordset::Value> row;
        bool failed = false;
        // FetchRow returns false at the end, setting failed when a fetch error stopped it; the
        // rows read so far are then freed with the unique_ptr.
        while (statement.FetchRow(columnCount, row, failed))
            rows->AddRow(std::move(row));
        if (failed) {
            Failed(statement);
            return nullptr;
        }
    }
    // Reading the results after the rows makes an error of a later statement in the same text fail
    // the whole read.
    if (!statement.Drain()) {
        Failed(statement);
        return nullptr;
    }
    Answered();
    return rows.release();
}

std::string COdbcConnection::GetLastErrorText()
{
    return m_lastError;
}
