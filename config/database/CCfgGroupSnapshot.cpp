#include "config/database/CCfgGroupSnapshot.h"

#include "config/catalogue/CfgGroups.h"
#include "config/database/CCfgLoader.h"
#include "config/database/CCombinedRead.h"
#include "config/database/CGroupLock.h"
#include "config/database/CSaveGuard.h"
#include "config/database/ILoadRows.h"
#include "config/document/CCfgDocument.h"
#include "db/IOtlConnection.h"
#include "db/ServerErrors.h"

#include <chrono>
#include <thread>
#include <vector>

CCfgGroupSnapshot::CCfgGroupSnapshot(IOtlConnection& db, CfgGroup group, const CCfgDocument* document)
    : m_db(db), m_group(group), m_document(document), m_guard(CSaveGuard::For(db, group))
{
}

CCfgGroupSnapshot::~CCfgGroupSnapshot() = default;

bool CCfgGroupSnapshot::Take(std::string& error)
{
    // A claim held through another node is waited for as long as the lock is.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(CGroupLock::kWaitSeconds);
    for (;;) {
        if (TakeOnce(error))
            return true;
        if (!m_guard->WorthWaiting() || std::chrono::steady_clock::now() > giveUp)
            return false;
        m_guard->End(false);
        m_data = CCfgData();
        m_report = CfgLoadReport();
        error.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

bool CCfgGroupSnapshot::TakeOnce(std::string& error)
{
    if (!m_guard->Prepare(error))
        return false;
    if (m_db.GetDbType() == DbTypeMySql) {
        bool ran = false;
        const bool taken = TakeInOneQuery(ran, error);
        if (ran)
            return taken;
    }
    return TakeOneByOne(error);
}

CCombinedRead CCfgGroupSnapshot::CombinedRead() const
{
    std::vector<std::string> queries = CCombinedRead::QueriesOf([this](ILoadRows& list) {
        CCfgData scratch;
        CfgLoadReport report;
        CCfgLoader::LoadGroup(m_group, list, scratch, report);
    });
    // The column definitions first: they are read every time.
    queries.insert(queries.begin(), CColumnRules::Query(CfgGroupTables(m_group)));
    CCombinedRead read;
    if (!read.SetQueries(queries))
        return CCombinedRead();
    // The guard first, so that the tables are read once it is had.
    read.SetHead(m_guard->Head());
    // Only a reference whose digest the session holds may stand for the tables.
    const bool standsFor = m_guard->Digests() && m_document && m_document->SessionHoldsDigest(m_group);
    read.OnlyWhereChanged(1, standsFor ? CCfgLoader::DigestVariable(m_group) : std::string());
    return read;
}

bool CCfgGroupSnapshot::TakeInOneQuery(bool& ran, std::string& error)
{
    const std::string rulesQuery = CColumnRules::Query(CfgGroupTables(m_group));
    CCombinedRead read = CombinedRead();
    const std::string text = read.Text();
    if (text.empty())
        return false;

    const RecordsetPtr rows(m_db.OpenRecordset(text));
    if (!rows) {
        // Only a query the server would not take falls back to reading one by one; a lock
        // not had, a node cut off or a link lost would fail that way too.
        const long failure = m_db.GetLastServerError();
        const bool notTaken = failure > 0 && failure < ServerErrorFirstClientError &&
                              failure != ServerErrorLockWaitTimeout && failure != ServerErrorDeadlock &&
                              failure != ServerErrorNodeNotReady;
        if (m_guard->FailedReadEnds() && !notTaken) {
            ran = true;
            error = m_guard->FailureOf("读取数据库中的" + CfgGroupName(m_group) + "失败：");
        }
        // A digest the server would not take (one without its functions): the tables are
        // read without.
        if (notTaken && read.ComparesDigests()) {
            m_guard->NoDigests();
            return TakeInOneQuery(ran, error);
        }
        return false;
    }
    ran = true;
    read.Take(*rows);
    if (!m_guard->Held(read.HeadRow(), error))
        return false;
    m_rules = CColumnRules::FromRows(*read.Open(rulesQuery));
    if (read.Unsure())
        return TakeOneByOne(error);
    if (read.LeftOut()) {
        m_unchanged = true;
        CopyCfgGroup(m_document->Reference(), m_data, m_group);
        m_report.Kept(m_group) = m_document->LoadReport().Kept(m_group);
        return true;
    }
    if (!CCfgLoader::LoadGroup(m_group, read, m_data, m_report)) {
        error = m_report.Gap(m_group);
        return false;
    }
    return true;
}

bool CCfgGroupSnapshot::TakeOneByOne(std::string& error)
{
    if (!m_guard->HoldOneByOne(error))
        return false;
    m_rules = CColumnRules::Read(&m_db, CfgGroupTables(m_group));
    if (!CCfgLoader::LoadGroup(m_db, m_group, m_data, m_report)) {
        error = m_report.Gap(m_group);
        return false;
    }
    return true;
}
