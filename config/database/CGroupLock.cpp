/*
 * Builds and runs the session lock that keeps saves of one group apart, through GET_LOCK on MySQL
 * or MariaDB and through sp_getapplock on SQL Server. There are two ways to take it.
 * TakeExpression can be placed inside another query, with its value handed to Taken, or TakeAlone
 * can take the lock in a query of its own. Each hold raises m_holds. ReleaseText turns the count
 * into a release of every hold, and Released sets it back to zero once that statement was sent.
 */
#include "config/database/CGroupLock.h"

#include "config/catalogue/CfgGroups.h"
#include "db/IOtlConnection.h"
#include "db/IOtlRecordset.h"

CGroupLock::CGroupLock(IOtlConnection& db, CfgGroup group) : m_db(db), m_group(group) {}

std::string CGroupLock::Name() const
{
    const std::string group = CfgGroupKey(m_group);
    if (m_db.GetDbType() == DbTypeSqlServer)
        return "N'tarvex.' + DB_NAME() + N'." + group + "'";
    // A lock's name may be 64 characters long at most.
    return "LEFT(CONCAT('tarvex.', IFNULL(DATABASE(), ''), '." + group + "'), 64)";
}

std::string CGroupLock::TakeExpression() const
{
    return "GET_LOCK(" + Name() + ", " + std::to_string(kWaitSeconds) + ")";
}

bool CGroupLock::Taken(const std::string& value)
{
    // Only 1 counts: GET_LOCK gives 0 when the wait ran out and NULL on an error.
    if (value != "1")
        return false;
    ++m_holds;
    return true;
}

bool CGroupLock::TakeAlone(std::string& error, const std::function<std::string(std::string)>& failureOf)
{
    const std::string wait = std::to_string(kWaitSeconds);
    if (m_db.GetDbType() == DbTypeSqlServer) {
        // A lock not had within the wait is an error of the batch.
        if (!m_db.ExecuteSql("DECLARE @name nvarchar(255) = " + Name() +
                             "; DECLARE @result int; EXEC @result = sp_getapplock @Resource = @name, "
                             "@LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = " +
                             wait + "000; IF @result < 0 RAISERROR('locked', 16, 1)")) {
            error = Refusal();
            return false;
        }
        ++m_holds;
        return true;
    }
    // Other servers have no lock: the save goes on and Held stays false.
    if (m_db.GetDbType() != DbTypeMySql)
        return true;
    // The lock and the server's read_only flag are read in one round trip.
    const RecordsetPtr rows(m_db.OpenRecordset("SELECT " + TakeExpression() + ", @@GLOBAL.read_only"));
    if (!rows || rows->IsEof()) {
        error = failureOf("无法取得" + CfgGroupName(m_group) + "的保存锁：");
        return false;
    }
    rows->FetchNext();
    if (!Taken(rows->GetFieldString(1))) {
        error = Refusal();
        return false;
    }
    // On a read-only server the hold has already been counted, so a later ReleaseText still lets
    // it go.
    if (rows->GetFieldString(2) == "1") {
        error = ReadOnlyRefusal();
        return false;
    }
    return true;
}

std::string CGroupLock::ReleaseText(const std::string& firstArgument, const std::string& then) const
{
    // m_holds is not reset here; Released does that once the statement was sent.
    if (m_holds == 0)
        return {};
    if (m_db.GetDbType() == DbTypeSqlServer)
        return "DECLARE @name nvarchar(255) = " + Name() +
               "; EXEC sp_releaseapplock @Resource = @name, @LockOwner = 'Session'";
    const std::string name = Name();
    std::string release = "DO RELEASE_LOCK(" + (firstArgument.empty() ? name : firstArgument) + ")";
    // With two holds and no firstArgument this gives DO RELEASE_LOCK(n), RELEASE_LOCK(n), because
    // each GET_LOCK of the session needs a release of its own.
    for (int extra = 1; extra < m_holds; ++extra)
        release += ", RELEASE_LOCK(" + name + ")";
    if (!then.empty())
        release += ", " + then;
    return release;
}

std::string CGroupLock::Refusal()
{
    std::string holder;
    if (m_db.GetDbType() == DbTypeMySql) {
        const RecordsetPtr rows(m_db.OpenRecordset(
            "SELECT USER, HOST FROM information_schema.PROCESSLIST WHERE ID = IS_USED_LOCK(" + Name() + ")"));
        if (rows && !rows->IsEof()) {
            rows->FetchNext();
            holder = "（用户 " + rows->GetFieldString(1) + "，来自 " + rows->GetFieldString(2) + "）";
        }
    }
    return "另一个连接" + holder + "正在保存" + CfgGroupName(m_group) + "，等待 " +
           std::to_string(kWaitSeconds) + " 秒后仍未结束。请稍后再保存；未写入任何内容";
}

std::string CGroupLock::ReadOnlyRefusal() const
{
    return ServerRole::ReadOnlyRefusal(m_db.DataSourceName());
}
