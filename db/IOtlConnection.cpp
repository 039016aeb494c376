/*
 * Provides the process-wide connection and the default bodies of IOtlConnection's non-pure
 * members. getInstance hands out a connection put in place by setInstance, else a COdbcConnection
 * created on first use. The round-trip hook and the wait runner live in function-local statics
 * that the protected RoundTripDone and WaitForServer consult.
 */
#include "db/IOtlConnection.h"

#include "db/COdbcConnection.h"
#include "db/ConnectionString.h"
#include "db/IOtlRecordset.h"

#include <utility>

namespace {
// Not owned; null means getInstance hands out its own static COdbcConnection.
IOtlConnection* g_replacement = nullptr;

IOtlConnection::RoundTripHook& Hook()
{
    static IOtlConnection::RoundTripHook hook;
    return hook;
}

IOtlConnection::WaitRunner& Runner()
{
    static IOtlConnection::WaitRunner runner;
    return runner;
}
} // namespace

IOtlConnection* IOtlConnection::getInstance()
{
    if (g_replacement)
        return g_replacement;
    static COdbcConnection connection;
    return &connection;
}

IOtlConnection* IOtlConnection::setInstance(IOtlConnection* connection)
{
    IOtlConnection* previous = getInstance();
    g_replacement = connection;
    return previous;
}

bool IOtlConnection::ConnectDsn(const std::string& dsn, const std::string& user, const std::string& password,
                                std::string& errorText)
{
    return Connect(BuildConnectString(dsn, user, password), errorText);
}

bool IOtlConnection::ExecuteBatch(const std::vector<SqlStatement>& statements, std::size_t& executed)
{
    executed = 0;
    for (const SqlStatement& statement : statements) {
        // `executed` counts only statements that succeeded, so after a failure it is the index of
        // the refused one.
        if (!(statement.insert ? ExecuteInsert(statement.text) : ExecuteSql(statement.text)))
            return false;
        ++executed;
    }
    return true;
}

std::unique_ptr<IOtlConnection> IOtlConnection::NewSeparate() const
{
    return std::make_unique<COdbcConnection>();
}

bool IOtlConnection::EnsureOpen(bool& reconnected, OpenCheck)
{
    reconnected = false;
    return true;
}

IOtlConnection::RoundTripHook IOtlConnection::SetRoundTripHook(RoundTripHook hook)
{
    // Stores the new hook and hands back the one it replaces.
    return std::exchange(Hook(), std::move(hook));
}

void IOtlConnection::RoundTripDone()
{
    if (Hook())
        Hook()();
}

IOtlConnection::WaitRunner IOtlConnection::SetWaitRunner(WaitRunner runner)
{
    return std::exchange(Runner(), std::move(runner));
}

void IOtlConnection::WaitForServer(const std::function<void()>& call)
{
    // Without a runner the call is made directly.
    if (Runner())
        Runner()(call);
    else
        call();
}

void IOtlRecordset::DestroyInstance(IOtlRecordset* recordset)
{
    delete recordset;
}

bool IOtlConnection::IsCutOffNode()
{
    // The status query runs only on MySQL when the role says cluster node; a failed query gives an
    // empty text and so counts as not cut off.
    return GetDbType() == DbTypeMySql && Role().clusterNode &&
           QueryValue("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE "
                      "VARIABLE_NAME = 'WSREP_READY'") == "OFF";
}
