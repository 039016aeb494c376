#include "config/database/CPlainServerGuard.h"

#include "config/catalogue/CfgGroups.h"
#include "config/database/CCfgClusterTables.h"
#include "config/database/CCfgLoader.h"
#include "config/database/CCombinedRead.h"

std::vector<std::string> CPlainServerGuard::Head() const
{
    // Whether the server takes writes is read again with the lock: it may have been made
    // read-only since the login.
    return {m_lock.TakeExpression(), "@@GLOBAL.read_only",
            CCfgClusterTables::AllInnoDb(CfgGroupTables(m_group))};
}

bool CPlainServerGuard::Held(const std::vector<std::string>& values, std::string& error)
{
    const bool locked = !values.empty() && m_lock.Taken(values[0]);
    const bool readOnly = values.size() > 1 && values[1] == "1";
    m_innoDb = values.size() > 2 && values[2] == "1";
    if (!locked)
        error = m_lock.Refusal();
    else if (readOnly)
        error = m_lock.ReadOnlyRefusal();
    return locked && !readOnly;
}

std::vector<SqlStatement> CPlainServerGuard::Opening()
{
    if (m_innoDb) {
        m_transactionOpen = true;
        return {{false, "START TRANSACTION"}};
    }
    std::string tables;
    for (const std::string& table : CfgGroupTables(m_group))
        tables += (tables.empty() ? "" : ", ") + table + " WRITE";
    m_tablesLocked = true;
    return {{false, "LOCK TABLES " + tables}};
}

std::vector<SqlStatement> CPlainServerGuard::Closing() const
{
    return {{false, m_innoDb ? "COMMIT" : "UNLOCK TABLES"}};
}

void CPlainServerGuard::Committed()
{
    m_transactionOpen = false;
    m_tablesLocked = false;
}

void CPlainServerGuard::LetGoOfTables()
{
    if (m_tablesLocked && m_db.ExecuteSqlNoCheck("UNLOCK TABLES"))
        m_tablesLocked = false;
}

void CPlainServerGuard::End(bool written)
{
    std::vector<std::string> endings;
    if (m_tablesLocked)
        endings.emplace_back("UNLOCK TABLES");
    if (m_transactionOpen)
        endings.emplace_back("ROLLBACK");
    if (m_lock.Held()) {
        const std::string then = m_digests ? CCombinedRead::ForgetUnchanged() : std::string();
        if (written && m_digests) {
            // The digest of what the save wrote is taken inside the release's argument, so
            // that no other save of the group can write before it. Should it fail, the lock
            // is let go all the same.
            const std::string name = m_lock.Name();
            const std::string digest = "IF((" + CCfgLoader::DigestVariable(m_group) +
                                       " := " + CCfgLoader::DigestExpression(m_group) + ") IS NULL, " + name +
                                       ", " + name + ")";
            if (!m_db.ExecuteSqlNoCheck(m_lock.ReleaseText(digest, then)))
                endings.push_back("DO RELEASE_LOCK(" + name + ")");
        } else {
            endings.push_back(m_lock.ReleaseText({}, then));
        }
    }
    m_lock.Released();
    m_transactionOpen = false;
    m_tablesLocked = false;
    RunEndings(endings);
}
