/*
 * Owns a find bar on the form and puts Find, Next and Previous into the given menu, sending
 * searches to the page on show. FindOnPage records the page searched in m_searched and clears the
 * search on the previous page when the page has changed. GoToMatch steps on that page, or opens
 * the bar when it is hidden. Closing the bar ends the search there and emits BarToggled. The owner
 * calls PageSwitched when pages change.
 */
#include "app/CPageFinder.h"

#include "app/CGroupPages.h"
#include "controls/CFindBar.h"
#include "pages/CCfgDialog.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

CPageFinder::CPageFinder(QWidget* form, QMenu* menu, QAction* before, const CGroupPages& pages)
    : QObject(form), m_bar(new CFindBar(form)), m_pages(pages)
{
    auto* find = new QAction(QStringLiteral("查找(&F)..."), menu);
    find->setObjectName(QStringLiteral("actionFind"));
    find->setShortcut(QKeySequence::Find);
    auto* next = new QAction(QStringLiteral("查找下一个(&N)"), menu);
    next->setObjectName(QStringLiteral("actionFindNext"));
    next->setShortcut(QKeySequence(Qt::Key_F3));
    auto* previous = new QAction(QStringLiteral("查找上一个(&V)"), menu);
    previous->setObjectName(QStringLiteral("actionFindPrevious"));
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    // The three actions, then a separator, go in ahead of `before`.
    menu->insertActions(before, {find, next, previous});
    menu->insertSeparator(before);

    connect(find, &QAction::triggered, this, &CPageFinder::OpenBar);
    connect(next, &QAction::triggered, this, [this] { GoToMatch(true); });
    connect(previous, &QAction::triggered, this, [this] { GoToMatch(false); });
    connect(m_bar, &CFindBar::Search, this, &CPageFinder::FindOnPage);
    connect(m_bar, &CFindBar::Step, this, &CPageFinder::GoToMatch);
    connect(m_bar, &CFindBar::Closed, this, &CPageFinder::BarClosed);
    connect(m_bar, &CFindBar::GoToFound, this, [this] {
        if (m_searched)
            m_searched->GoToFound();
    });
}

void CPageFinder::OpenBar()
{
    // Read before Open, so BarToggled goes out only on the hidden-to-shown change; reopening still
    // searches again.
    const bool opening = m_bar->isHidden();
    m_bar->Open();
    if (opening)
        Q_EMIT BarToggled();
    FindOnPage(m_bar->Text());
}

void CPageFinder::FindOnPage(const QString& text)
{
    CCfgDialog* page = m_pages.ShownPage();
    // An empty request on the previously searched page makes it show everything again.
    if (m_searched && m_searched != page)
        m_searched->Find({});
    m_searched = page;
    m_bar->OfferProblemsOnly(page && page->FindsProblems());
    // Escape anywhere on the page closes the bar; an open cell editor claims the key first.
    if (page)
        connect(page, &CCfgDialog::EscapePressed, this, &CPageFinder::CloseFromPage, Qt::UniqueConnection);
    const CCfgDialog::FindCount count =
        page ? page->Find({text, m_bar->ProblemsOnly()}) : CCfgDialog::FindCount{};
    m_bar->ShowCount(count.matches, count.total);
}

void CPageFinder::GoToMatch(bool forward)
{
    // F3 or Shift+F3 with the bar hidden opens it and searches instead of stepping.
    if (m_bar->isHidden()) {
        OpenBar();
        return;
    }
    if (m_searched)
        m_searched->FindStep(forward);
}

void CPageFinder::CloseFromPage()
{
    if (m_bar->isHidden())
        return;
    // Taken before Close, which can move the focus; the QPointer turns null if that widget is
    // deleted meanwhile.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    m_bar->Close();
    if (focus && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
}

void CPageFinder::BarClosed()
{
    if (m_searched)
        m_searched->EndFind();
    // Cleared so a later search does not reset a page it no longer shows.
    m_searched = nullptr;
    Q_EMIT BarToggled();
}

void CPageFinder::PageSwitched()
{
    // With the bar hidden there is no search to carry over.
    if (!m_bar->isHidden())
        FindOnPage(m_bar->Text());
}
