#include "config/database/CClusterNodeGuard.h"

#include "config/catalogue/CfgGroups.h"
#include "config/database/CCfgClusterTables.h"
#include "config/database/ClaimHolder.h"
#include "db/IOtlRecordset.h"
#include "db/ServerErrors.h"

namespace {

// After its claim, a save on a cluster node turns autocommit off, which makes its reads and
// writes one transaction: should the server roll that back while the statements are under
// way, those that follow start a new one that only COMMIT would keep, rather than each
// taking effect alone. Its reads wait for what the other nodes have committed. Both go back
// to how they were when the guard ends: a wait left set would turn a cut-off node's own
// error into a timeout. One statement, as the driver sends each statement of a text that
// reads rows in a round trip of its own.
const char* const kBeginTransaction =
    "SET autocommit=0, @tarvex_sync_wait = @@SESSION.wsrep_sync_wait, SESSION wsrep_sync_wait = 1";
const char* const kEndTransaction =
    "SET autocommit=1, SESSION wsrep_sync_wait = IFNULL(@tarvex_sync_wait, @@SESSION.wsrep_sync_wait)";
const char* const kEndWait =
    "SET SESSION wsrep_sync_wait = IFNULL(@tarvex_sync_wait, @@SESSION.wsrep_sync_wait)";

} // namespace

bool CClusterNodeGuard::Prepare(std::string& error)
{
    m_claimRefused = false;
    m_begun = true;
    const std::vector<std::string> tables = CfgGroupTables(m_group);
    // A server made read-only since the login, and tables the cluster would not replicate,
    // stop it first, before the claim row is written; then the claim, committed on its own;
    // then the transaction. Statements without rows: one round trip.
    const std::vector<SqlStatement> statements = {{false, WritableCheck()},
                                                  {false, CCfgClusterTables::ReplicatedCheck(tables)},
                                                  {false, ClaimStatement()},
                                                  {false, kBeginTransaction}};
    for (bool lockTableMade = false;;) {
        std::size_t executed = 0;
        m_transactionOpen = true;
        if (m_db.ExecuteBatch(statements, executed))
            return true;
        // Refused by the check, or by the server itself for an account without the right to
        // write to a read-only server: the same words either way.
        if (executed == 0 && m_db.QueryValue("SELECT @@GLOBAL.read_only") == "1") {
            error = m_lock.ReadOnlyRefusal();
            return false;
        }
        error = FailureOf("无法开始保存" + CfgGroupName(m_group) + "：");
        if (executed <= 1 && !CCfgClusterTables::Replicated(m_db, tables, error))
            return false;
        // The first save on a database makes the table of claims. (The driver gives no
        // number for a later statement's failure, so the table is looked for.)
        if (executed <= 2 && !lockTableMade &&
            m_db.QueryValue(
                "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
                "TABLE_NAME = '" +
                std::string(CCfgClusterTables::kLockTable) + "'") == "0") {
            lockTableMade = m_db.ExecuteSql(CCfgClusterTables::kLockTableCreate);
            if (lockTableMade) {
                m_claimRefused = false;
                error.clear();
                continue;
            }
        }
        return false;
    }
}

std::vector<std::string> CClusterNodeGuard::Head() const
{
    return {m_lock.TakeExpression(), "@@GLOBAL.read_only", ClaimHeld()};
}

bool CClusterNodeGuard::Held(const std::vector<std::string>& values, std::string& error)
{
    const bool locked = !values.empty() && m_lock.Taken(values[0]);
    const bool readOnly = values.size() > 1 && values[1] == "1";
    const bool claimed = values.size() > 2 && values[2] == "1";
    if (!locked)
        error = m_lock.Refusal();
    else if (readOnly)
        error = m_lock.ReadOnlyRefusal();
    else if (!claimed)
        error = ClaimRefusal();
    return locked && !readOnly && claimed;
}

bool CClusterNodeGuard::HoldOneByOne(std::string& error)
{
    if (!CSaveGuard::HoldOneByOne(error))
        return false;
    if (m_db.QueryValue("SELECT " + ClaimHeld()) != "1") {
        error = ClaimRefusal();
        return false;
    }
    return true;
}

std::string CClusterNodeGuard::FailureOf(std::string reading)
{
    // Taken first: asking the node whether it is cut off clears them.
    const std::string failure = m_db.GetLastErrorText();
    const long code = m_db.GetLastServerError();
    // Two claims at once through two nodes: the cluster let the other through.
    if (code == ServerErrorDeadlock)
        return ClaimRefusal();
    if (m_db.IsCutOffNode())
        return CutOffNodeText(m_db.DataSourceName()) + "未写入任何内容";
    return Worded(std::move(reading), failure, code);
}

std::string CClusterNodeGuard::WritableCheck()
{
    // Inserts nothing on a server that takes writes; otherwise its NULL name fails it.
    return "INSERT INTO " + std::string(CCfgClusterTables::kLockTable) +
           " (name) SELECT NULL FROM DUAL WHERE @@GLOBAL.read_only";
}

std::string CClusterNodeGuard::ClaimStatement() const
{
    // Committed on its own, so that every node knows of it before anything is read: of two
    // nodes claiming at once, the cluster lets one through. A claim not let go (a program
    // that ended mid-save, a node lost with its save) lapses after kClaimSeconds; the program
    // that left it may take it back at once. The assignments run in order, so the later ones
    // see whether the token was taken.
    const std::string ours = "token = VALUES(token)";
    return "INSERT INTO " + std::string(CCfgClusterTables::kLockTable) +
           " (name, token, saved_by, saved_at, held_until) VALUES (" + m_lock.Name() +
           ", @tarvex_token := UUID(), " + ClaimHolder::Expression(m_db) + ", NOW(), NOW() + INTERVAL " +
           std::to_string(kClaimSeconds) +
           " SECOND) ON DUPLICATE KEY UPDATE token = IF(held_until IS NULL OR " + "held_until < NOW() OR " +
           ClaimHolder::Ours("saved_by", m_db) + ", VALUES(token), token), saved_by = IF(" + ours +
           ", VALUES(saved_by), saved_by), saved_at = IF(" + ours +
           ", VALUES(saved_at), saved_at), held_until = IF(" + ours + ", VALUES(held_until), held_until)";
}

std::string CClusterNodeGuard::ClaimHeld() const
{
    // Lapsed but not taken by another, it is still this save's: a question may stay open
    // longer than the claim holds.
    return "(SELECT token = @tarvex_token FROM " + std::string(CCfgClusterTables::kLockTable) +
           " WHERE name = " + m_lock.Name() + ")";
}

std::string CClusterNodeGuard::ClaimRelease() const
{
    return "UPDATE " + std::string(CCfgClusterTables::kLockTable) +
           " SET held_until = NULL WHERE name = " + m_lock.Name() + " AND token = @tarvex_token";
}

std::vector<SqlStatement> CClusterNodeGuard::Closing() const
{
    // The claim still this save's: should it have lapsed and been taken by another, the NULL
    // name fails the save before its COMMIT; otherwise nothing is inserted. (Reading for an
    // INSERT, the server sees the claim row as last committed, not as the transaction began.)
    return {{false, "INSERT INTO " + std::string(CCfgClusterTables::kLockTable) +
                        " (name) SELECT NULL FROM DUAL WHERE NOT " + ClaimHeld()},
            {false, "COMMIT"}};
}

std::string CClusterNodeGuard::ClaimRefusal()
{
    m_claimRefused = true;
    std::string holder;
    const RecordsetPtr rows(m_db.OpenRecordset("SELECT saved_by, held_until FROM " +
                                               std::string(CCfgClusterTables::kLockTable) +
                                               " WHERE name = " + m_lock.Name()));
    if (rows && !rows->IsEof()) {
        rows->FetchNext();
        holder =
            "（" + ClaimHolder::Shown(rows->GetFieldString(1)) + "，最迟到 " + rows->GetFieldString(2) + "）";
    }
    return "集群中的另一个连接" + holder + "正在保存" + CfgGroupName(m_group) +
           "。请稍后再保存；未写入任何内容";
}

bool CClusterNodeGuard::ReadCommitted(CCfgData& held)
{
    if (!m_db.ExecuteSql("SET @tarvex_sync_wait = @@SESSION.wsrep_sync_wait, SESSION wsrep_sync_wait = 1"))
        return false;
    const bool read = CSaveGuard::ReadCommitted(held);
    m_db.ExecuteSqlNoCheck(kEndWait);
    return read;
}

void CClusterNodeGuard::End(bool)
{
    if (!m_begun && !m_lock.Held())
        return;
    std::vector<std::string> endings;
    if (m_transactionOpen)
        endings.emplace_back("ROLLBACK");
    endings.emplace_back(kEndTransaction);
    endings.push_back(ClaimRelease());
    if (m_lock.Held())
        endings.push_back(m_lock.ReleaseText());
    m_begun = false;
    m_transactionOpen = false;
    m_lock.Released();
    RunEndings(endings);
}
