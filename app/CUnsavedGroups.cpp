#include "app/CUnsavedGroups.h"

#include "app/CGroupPages.h"
#include "config/catalogue/CfgGroups.h"
#include "config/data/CCfgData.h"
#include "config/document/CCfgChanges.h"
#include "config/document/CCfgDocument.h"
#include "pages/CCfgDialog.h"

#include <QWidget>

CUnsavedGroups::CUnsavedGroups(QWidget* window, const CCfgDocument& document, const CGroupPages& pages)
    : QObject(window), m_document(document), m_pages(pages)
{
}

void CUnsavedGroups::Watch(CCfgDialog* page)
{
    connect(page, &CCfgDialog::ContentChanged, this, &CUnsavedGroups::Refresh);
}

void CUnsavedGroups::Refresh()
{
    // Each page copies itself over its group of the store, as a save would, into a copy of
    // its own: one comparison then tells all three groups, and the store is left as it is.
    CCfgData edited;
    std::array<bool, 3> compared{};
    for (CfgGroup group : kCfgGroups) {
        if (CCfgDialog* page = m_pages.Of(group)) {
            CopyCfgGroup(m_document.Store(), edited, group);
            page->UpdateCfg(edited);
            compared[static_cast<std::size_t>(group)] = true;
        }
    }
    const CCfgChanges changes = CCfgChanges::Compare(m_document.Reference(), edited);
    std::array<bool, 3> unsaved{};
    for (CfgGroup group : kCfgGroups) {
        const auto index = static_cast<std::size_t>(group);
        unsaved[index] = compared[index] && changes.Differs(group);
    }
    if (unsaved == m_unsaved)
        return;
    m_unsaved = unsaved;
    Q_EMIT Changed();
}

std::vector<CfgGroup> CUnsavedGroups::Groups() const
{
    std::vector<CfgGroup> groups;
    for (CfgGroup group : kCfgGroups) {
        if (IsUnsaved(group))
            groups.push_back(group);
    }
    return groups;
}
