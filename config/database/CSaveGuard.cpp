/*
 * Chooses the guard for a save and holds what every kind shares: taking the lock alone, reading
 * committed tables after a lost link, wording read failures and sending the ending statements. For
 * tests the server type first and the role second. So any server that is not MySQL gets
 * CAppLockGuard, even on a cluster node.
 */
#include "config/database/CSaveGuard.h"

#include "config/database/CAppLockGuard.h"
#include "config/database/CCfgLoader.h"
#include "config/database/CClusterNodeGuard.h"
#include "config/database/CPlainServerGuard.h"
#include "config/document/CfgLoadReport.h"
#include "db/ServerErrors.h"

std::unique_ptr<CSaveGuard> CSaveGuard::For(IOtlConnection& db, CfgGroup group)
{
    if (db.GetDbType() != DbTypeMySql)
        return std::make_unique<CAppLockGuard>(db, group);
    if (db.Role().clusterNode)
        return std::make_unique<CClusterNodeGuard>(db, group);
    return std::make_unique<CPlainServerGuard>(db, group);
}

bool CSaveGuard::ReadCommitted(CCfgData& held)
{
    CfgLoadReport report;
    // The load report is local and thrown away: only whether the group read whole is returned.
    return CCfgLoader::LoadGroup(m_db, m_group, held, report);
}

bool CSaveGuard::HoldOneByOne(std::string& error)
{
    // The lock words its own failure through FailureOf, so a failure in this query reads like any
    // other read failure, including the lock's refusal on a lock-wait timeout.
    return m_lock.TakeAlone(error, [this](std::string reading) { return FailureOf(std::move(reading)); });
}

bool CSaveGuard::Prepare(std::string&)
{
    return true;
}

std::string CSaveGuard::FailureOf(std::string reading)
{
    return Worded(std::move(reading), m_db.GetLastErrorText(), m_db.GetLastServerError());
}

std::string CSaveGuard::Worded(std::string reading, const std::string& failure, long code)
{
    if (code == ServerErrorLockWaitTimeout)
        return m_lock.Refusal();
    return reading + failure + "；未写入任何内容";
}

void CSaveGuard::RunEndings(const std::vector<std::string>& endings)
{
    // Two or more endings go in one round trip, joined by ';', where the driver allows it:
    // {"COMMIT", "UNLOCK TABLES"} becomes "COMMIT;UNLOCK TABLES". Otherwise each is sent alone.
    if (endings.size() > 1 && m_db.TakesSeveralStatements()) {
        std::string text;
        for (const std::string& ending : endings)
            text += (text.empty() ? "" : ";") + ending;
        m_db.ExecuteSqlNoCheck(text);
        return;
    }
    for (const std::string& ending : endings)
        m_db.ExecuteSqlNoCheck(ending);
}
