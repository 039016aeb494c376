/*
 * Carries unsaved page edits across a reload of the store. Take copies each group's store content,
 * overlaid with what its page shows, into m_edited, and the document's reference into m_reference.
 * PutBack, called once the store is reloaded, merges those edits onto it for each group not
 * replaced, then forgets them.
 */
#include "app/CKeptEdits.h"

#include "app/CGroupPages.h"
#include "config/catalogue/CfgGroups.h"
#include "config/document/CCfgDocument.h"
#include "config/document/CfgEditMerge.h"
#include "pages/CCfgDialog.h"

#include <algorithm>

void CKeptEdits::Take(const CCfgDocument& document, const std::vector<CfgGroup>& groups,
                      const CGroupPages& pages)
{
    m_groups.clear();
    for (CfgGroup group : groups) {
        CCfgDialog* page = pages.Of(group);
        // A group with no page, such as a device type naming none, is not taken and so is not put
        // back.
        if (!page)
            continue;
        // Each page copies itself as a save would.
        CopyCfgGroup(document.Store(), m_edited, group);
        page->UpdateCfg(m_edited);
        CopyCfgGroup(document.Reference(), m_reference, group);
        m_groups.push_back(group);
    }
}

void CKeptEdits::PutBack(CCfgDocument& document, const std::vector<CfgGroup>& replaced)
{
    for (CfgGroup group : m_groups) {
        if (std::find(replaced.begin(), replaced.end(), group) == replaced.end())
            KeepCfgEdits(m_reference, m_edited, document.Store(), group);
    }
    m_groups.clear();
}
