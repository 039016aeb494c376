#pragma once

#include <QObject>
#include <QPointer>

class CCfgDialog;
class CFindBar;
class CGroupPages;
class QAction;
class QMenu;
class QWidget;

/// Find on the page on show: the find bar under the page, and its commands in the edit menu
/// (Ctrl+F, F3, Shift+F3); Escape on the page closes the bar. What the bar's text matches is shown by the
/// page itself (see CCfgDialog::Find); switching groups with the bar open finds on the new page.
class CPageFinder : public QObject
{
    Q_OBJECT

public:
    /// The bar is made a child of `form`; its commands go in `menu` before `before`. It finds
    /// on the page of `pages` on show.
    CPageFinder(QWidget* form, QMenu* menu, QAction* before, const CGroupPages& pages);

    CFindBar* Bar() const { return m_bar; }
    /// Another page is on show, or the page shows other content: the last page searched shows
    /// everything again, the one on show what matches.
    void PageSwitched();

Q_SIGNALS:
    /// The bar was shown or hidden: the page above it gets the room left.
    void BarToggled();

private:
    void OpenBar();
    void FindOnPage(const QString& text);
    void GoToMatch(bool forward);
    void BarClosed();
    /// Escape on the page: the bar closes and the focus stays in the control that had it.
    void CloseFromPage();

    CFindBar* m_bar;
    const CGroupPages& m_pages;
    /// The page the bar's text was last looked for on.
    QPointer<CCfgDialog> m_searched;
};
