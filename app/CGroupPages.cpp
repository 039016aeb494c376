/*
 * Builds the main window's five configuration pages, each filled once from the document's store,
 * and tracks which group is on show. Create must run before any Show; Destroy hides and deletes
 * the pages and clears every pointer, so Create has to run again before the next Show. Of maps a
 * group to its page. For the device group it goes through the store's DevType into m_devices, and
 * Show pins the page it finds in m_deviceShown.
 */
#include "app/CGroupPages.h"

#include "config/data/CCfgData.h"
#include "config/document/CCfgDocument.h"
#include "pages/CDialogCfgEhang.h"
#include "pages/CDialogCfgFs.h"
#include "pages/CDialogCfgIpo.h"
#include "pages/CDialogCfgLine.h"
#include "pages/CDialogCfgSys.h"

CGroupPages::CGroupPages(CCfgDocument& document, QObject* parent) : QObject(parent), m_document(document) {}

void CGroupPages::Create(QWidget* form, const QRect& area, int extraHeight)
{
    // Every page fills itself from the store once, here; all three device pages are made,
    // whichever device kind is in use, so the others keep their loaded values for Save.
    m_sys = new CDialogCfgSys(m_document.Store(), form);
    auto* ehang = new CDialogCfgEhang(m_document.Store(), form);
    auto* ipo = new CDialogCfgIpo(m_document.Store(), form);
    auto* freeSwitch = new CDialogCfgFs(m_document.Store(), form);
    m_devices = {ipo, ehang, freeSwitch};
    m_line = new CDialogCfgLine(m_document.Store(), form);
    // All lists the pages in creation order, so every page is hidden, sized to `area` and starts
    // its undo history from the values just loaded, so undo cannot step back past them.
    for (CCfgDialog* page : All()) {
        page->hide();
        page->SetExtraHeight(extraHeight);
        page->setGeometry(area);
        page->SetBackgroundColor(Qt::white);
        page->StartHistory();
    }
}

void CGroupPages::Destroy()
{
    // The page on show is hidden while the pointers still name it, before they are cleared.
    Show(std::nullopt);
    m_deviceShown.clear();
    for (CCfgDialog* page : All())
        delete page;
    m_sys.clear();
    m_devices = {};
    m_line.clear();
}

CDialogCfgSys* CGroupPages::Middleware() const
{
    return m_sys.data();
}

std::array<CCfgDialog*, 5> CGroupPages::All() const
{
    // The indices 1, 0, 2 put the device pages back in the order Create made them, not their
    // device-type order.
    return {m_sys.data(), m_devices[1].data(), m_devices[0].data(), m_devices[2].data(), m_line.data()};
}

CCfgDialog* CGroupPages::Of(CfgGroup group) const
{
    switch (group) {
    case CfgGroup::System:
        return m_sys.data();
    case CfgGroup::Device:
        // Once the device group has been entered, the pinned page is returned, even after leaving
        // the group, until Destroy clears it; before that, the store's DevType picks.
        return m_deviceShown ? m_deviceShown.data() : SelectedDevicePage();
    case CfgGroup::Lines:
        return m_line.data();
    }
    // Reached only for a value outside the three cases.
    return nullptr;
}

bool CGroupPages::Show(std::optional<CfgGroup> group)
{
    // ShownPage resolves through Of, so for the device group it is the pinned page that gets
    // hidden.
    if (CCfgDialog* page = ShownPage())
        page->hide();
    m_shown = group;
    if (!group)
        return true;
    // Which device page is on show is fixed here, for the whole stay in the group.
    if (*group == CfgGroup::Device)
        m_deviceShown = SelectedDevicePage();
    CCfgDialog* page = Of(*group);
    if (page)
        page->show();
    // With DevType naming no page, m_shown still holds the device group, and ShownPage then gives
    // null.
    return page != nullptr;
}

CCfgDialog* CGroupPages::SelectedDevicePage() const
{
    const int devType = m_document.Store().DevType;
    // For example, DevType 2 selects m_devices[2], while 3 or -1 gives null.
    if (devType < 0 || devType >= static_cast<int>(m_devices.size()))
        return nullptr;
    return m_devices[static_cast<std::size_t>(devType)].data();
}
