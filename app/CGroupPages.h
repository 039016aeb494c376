#pragma once

#include "config/catalogue/CfgGroup.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <array>
#include <optional>

class CCfgDialog;
class CCfgDocument;
class CDialogCfgSys;
class QWidget;

/// The five pages of the main window (middleware, the three device kinds, lines), each filled
/// from the document's store, and which group is on show. The device group shows the page of
/// the device type saved, chosen when the group is entered and kept for the stay. Lent by
/// reference to what works on the pages: the edit commands, the find bar, the unsaved mark.
class CGroupPages : public QObject
{
    Q_OBJECT

public:
    CGroupPages(CCfgDocument& document, QObject* parent);

    /// Creates the pages from the store, hidden, as children of `form` in `area`;
    /// `extraHeight` is what the window has beyond its least height. Each starts its undo
    /// history from what it shows.
    void Create(QWidget* form, const QRect& area, int extraHeight);
    /// Deletes the pages, their unsaved edits with them; none is on show afterwards.
    void Destroy();
    /// The five pages in the order they are created.
    std::array<CCfgDialog*, 5> All() const;
    CDialogCfgSys* Middleware() const;
    /// The page a save of `group` copies from: for the device group the one on show while in
    /// the group, else the one entering it would show; null when the device type names none.
    CCfgDialog* Of(CfgGroup group) const;
    /// The group on show; none before the first is shown.
    std::optional<CfgGroup> Shown() const { return m_shown; }
    /// The page on show; null when none is, or the device type names none.
    CCfgDialog* ShownPage() const { return m_shown ? Of(*m_shown) : nullptr; }
    /// Hides the page on show and shows that of `group` (none: no page). False when the
    /// device group has no page to show, the device type naming none.
    bool Show(std::optional<CfgGroup> group);

private:
    /// The device page that the saved device type selects; null when it names none.
    CCfgDialog* SelectedDevicePage() const;

    CCfgDocument& m_document;
    QPointer<CDialogCfgSys> m_sys;
    QPointer<CCfgDialog> m_line;
    /// By device type: [0] IPO, [1] eHang, [2] FreeSWITCH.
    std::array<QPointer<CCfgDialog>, 3> m_devices;
    /// The device page shown when the device group was last entered.
    QPointer<CCfgDialog> m_deviceShown;
    std::optional<CfgGroup> m_shown;
};
