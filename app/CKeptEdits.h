#pragma once

#include "config/catalogue/CfgGroup.h"
#include "config/data/CCfgData.h"

#include <vector>

class CCfgDocument;
class CGroupPages;

/// The unsaved edits of some groups' pages, taken before the document takes what the
/// database or a file holds, and put back on top of it afterwards: each edit stays unsaved,
/// and a colleague's change to a field not edited comes through.
class CKeptEdits
{
public:
    /// Takes what the pages of `groups` show, with what the document last read or wrote.
    void Take(const CCfgDocument& document, const std::vector<CfgGroup>& groups, const CGroupPages& pages);
    /// Puts the edits taken on what the document's store now holds, but for the `replaced`
    /// groups, whose pages are to show the new content; then forgets them.
    void PutBack(CCfgDocument& document, const std::vector<CfgGroup>& replaced);

private:
    std::vector<CfgGroup> m_groups;
    CCfgData m_edited;
    CCfgData m_reference;
};
