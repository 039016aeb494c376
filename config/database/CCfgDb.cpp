/*
 * Holds the program-wide configuration objects and routes database work to the shared
 * IOtlConnection. GetCfgDb and GetCfgDocument return function-local statics, and GetCfgData
 * returns the document's store. CCfgDb keeps the last save's refusal text, which GetDbError
 * prefers to the connection's last error. The other operations clear it first, so their failures
 * report the connection's own error.
 */
#include "config/database/CCfgDb.h"

#include "config/database/CCfgLoader.h"
#include "config/database/CCfgWriter.h"
#include "config/document/CCfgDocument.h"
#include "db/CCfgSchema.h"
#include "db/CStatSchema.h"
#include "db/IOtlConnection.h"

CCfgDb* GetCfgDb()
{
    static CCfgDb cfgDb;
    return &cfgDb;
}

CCfgDocument* GetCfgDocument()
{
    static CCfgDocument document;
    return &document;
}

CCfgData* GetCfgData()
{
    return &GetCfgDocument()->Store();
}

std::string CCfgDb::GetDbError()
{
    return m_refusal.empty() ? IOtlConnection::getInstance()->GetLastErrorText() : m_refusal;
}

bool CCfgDb::LoadCfg(ILoadProgress& progress)
{
    m_refusal.clear();
    CCfgData cfg;
    CfgLoadReport report;
    const bool loaded =
        CCfgLoader::Load(*IOtlConnection::getInstance(), progress, cfg, report, CfgLoadUse::Edit);
    // The document adopts the data read and its report even when Load returns false.
    GetCfgDocument()->Adopt(cfg, report);
    return loaded;
}

CfgWriteOutcome CCfgDb::Save(CfgGroup group, ICfgOverwriteQuestion* question)
{
    CfgWriteOutcome outcome =
        CCfgWriter::Save(*IOtlConnection::getInstance(), *GetCfgDocument(), group, question);
    // Overwritten on every save, whether it failed or not.
    m_refusal = outcome.error;
    return outcome;
}

bool CCfgDb::SaveSysCfg()
{
    // Passes no question object and keeps only whether the group was written.
    return Save(CfgGroup::System, nullptr).IsWritten();
}

bool CCfgDb::SaveDevCfg()
{
    return Save(CfgGroup::Device, nullptr).IsWritten();
}

bool CCfgDb::SaveLineCfg()
{
    return Save(CfgGroup::Lines, nullptr).IsWritten();
}

bool CCfgDb::ClearCfgTables()
{
    m_refusal.clear();
    return CCfgSchema::ClearCfgTables(*IOtlConnection::getInstance());
}

bool CCfgDb::CreateCfgTables()
{
    m_refusal.clear();
    return CCfgSchema::CreateCfgTables(*IOtlConnection::getInstance());
}

bool CCfgDb::ClearStatTables()
{
    m_refusal.clear();
    return CStatSchema::ClearStatTables(*IOtlConnection::getInstance());
}

bool CCfgDb::CreateStatTables()
{
    m_refusal.clear();
    return CStatSchema::CreateStatTables(*IOtlConnection::getInstance());
}

bool CCfgDb::CreateStatProcSqlServer()
{
    m_refusal.clear();
    // These two pass m_refusal for the call to fill, so any message they put there is what
    // GetDbError reports next.
    return CStatSchema::CreateStatProcSqlServer(*IOtlConnection::getInstance(), m_refusal);
}

bool CCfgDb::CreateStatProcMySql()
{
    m_refusal.clear();
    return CStatSchema::CreateStatProcMySql(*IOtlConnection::getInstance(), m_refusal);
}
