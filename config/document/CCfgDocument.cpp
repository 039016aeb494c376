/*
 * Keeps the document's store and its per-group reference copy in step with the database, along
 * with whether the session holds each group's digest.
 */
#include "config/document/CCfgDocument.h"

#include "config/catalogue/CfgGroups.h"

void CCfgDocument::Adopt(const CCfgData& cfg, const CfgLoadReport& report)
{
    m_loaded = report;
    for (CfgGroup group : kCfgGroups) {
        CopyCfgGroup(cfg, m_store, group);
        SetReference(group, cfg);
        // Set after SetReference, which clears the flag, so the load's own digest record stands.
        m_digestHeld[Index(group)] = report.digested[Index(group)];
    }
}

void CCfgDocument::SetReference(CfgGroup group, const CCfgData& cfg)
{
    m_lastVersion[Index(group)].clear();
    CopyCfgGroup(cfg, m_reference, group);
    m_partlyWritten[Index(group)].clear();
    m_digestHeld[Index(group)] = false;
}

void CCfgDocument::Written(CfgGroup group, const CCfgData& cfg, const CfgLoadReport& kept)
{
    m_loaded.Kept(group) = kept.Kept(group);
    SetReference(group, cfg);
    // Set after SetReference clears it: the digest of what the save wrote stays held for the next
    // save.
    m_digestHeld[Index(group)] = true;
}
