#pragma once

#include "config/catalogue/CfgGroup.h"

#include <QObject>
#include <array>
#include <vector>

class CCfgDialog;
class CGroupPages;
class CCfgDocument;
class QWidget;

/// Tells which groups' pages differ from what the database held when this process last read
/// or wrote them. It compares content, not a flag that typing sets: an edit undone by hand
/// leaves its group saved. It looks again when a page it watches says its content changed,
/// and whenever asked.
class CUnsavedGroups : public QObject
{
    Q_OBJECT

public:
    /// The pages of `pages` are told against the reference of `document`.
    CUnsavedGroups(QWidget* window, const CCfgDocument& document, const CGroupPages& pages);

    /// Looks again whenever `page` says its content changed.
    void Watch(CCfgDialog* page);
    /// Compares every group now, and says so when the answer changed.
    void Refresh();
    /// The groups that differed at the last comparison, in the order they are shown.
    std::vector<CfgGroup> Groups() const;
    bool IsUnsaved(CfgGroup group) const { return m_unsaved[static_cast<std::size_t>(group)]; }

Q_SIGNALS:
    void Changed();

private:
    const CCfgDocument& m_document;
    const CGroupPages& m_pages;
    std::array<bool, 3> m_unsaved{};
};
