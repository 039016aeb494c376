#pragma once

#include "config/document/CCfgEditHistory.h"
#include "controls/CScrollingForm.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class CLineGrid;
class QColor;
class QAbstractButton;
class QTimer;

/// Base of the configuration pages. A page is a borderless child of the main window, shown
/// in its page frame. The forms are taller than that frame, so the page shows its form in a
/// scrolling form; a control that takes the keyboard focus outside the visible part is
/// scrolled into view.
///
/// Keys inside a page: Escape does nothing; Enter (either key) presses a focused button and
/// does nothing anywhere else, so it never reaches the main window's default button or
/// closes anything.
class CCfgDialog : public QWidget
{
    Q_OBJECT

public:
    /// `templateHeight`: the height of the page's form in dialog units.
    explicit CCfgDialog(int templateHeight, QWidget* parent = nullptr);
    ~CCfgDialog() override;

    /// Copies the state of every control of the page into `cfg`, replacing list members as a
    /// whole; the rest of `cfg` stays. It validates nothing, shows nothing and cannot fail.
    virtual void UpdateCfg(CCfgData& cfg) = 0;
    /// Shows what `cfg` holds for the page in every control, in place of what they held.
    virtual void ShowCfg(const CCfgData& cfg) = 0;
    /// Shows a store that UpdateCfg of this page filled, so that copying it back gives the
    /// same store again; by default as ShowCfg does.
    virtual void ShowCopy(const CCfgData& copy) { ShowCfg(copy); }

    /// How many of what find looks at match: the count the find bar shows.
    struct FindCount
    {
        int matches = 0;
        int total = 0;
    };
    /// What find looks for: a text, and on pages whose records can break rules, whether only
    /// the records that do are to show.
    struct FindQuery
    {
        QString text;
        bool problemsOnly = false;
    };
    /// Shows what matches `query`, or everything again for an empty one: the rows of the
    /// page's current list, or its fields. Never changes what the page holds.
    virtual FindCount Find(const FindQuery& query);
    /// Whether find can show only the records that break a rule here.
    virtual bool FindsProblems() const { return false; }
    /// Goes to the next (or previous) match, going round at the end.
    virtual void FindStep(bool forward);
    /// The find bar closed: everything shows again and the focus goes to the match last gone to.
    virtual void EndFind();
    /// The focus goes to the match last gone to, what matches still shown alone.
    virtual void GoToFound();

    /// The record list the edit commands act on: the one with the focus, or the one of the
    /// page that had it last; null when there is none.
    virtual CLineGrid* CurrentGrid() { return nullptr; }

    /// Makes what the page shows the state its edits are undone to, forgetting every step:
    /// after loading and after saving.
    void StartHistory();
    /// Records what the page shows as a step when it changed since the last; true then.
    /// Runs by itself shortly after the user's last key or click in the page.
    bool NoteEdit();
    /// Shows the state before the last step; false when there is none.
    bool Undo();
    /// Shows the state an undo left again; false when there is none, as after a new edit.
    bool Redo();
    bool CanUndo();
    bool CanRedo();

    /// The main window paints its pages white.
    void SetBackgroundColor(const QColor& color);

    /// The current scroll position, 1 when the form is not scrolled.
    int ScrollPos() const { return m_scroller->ScrollPos(); }
    /// How far the form scrolls; 0, and no scroll bar, when the frame shows it whole.
    int PageHeight() const { return m_scroller->PageHeight(); }

    /// The height the window has beyond its least size. The form grows by as much, and the
    /// page's lists and grids share it, so a larger window shows more rows.
    void SetExtraHeight(int extra);

Q_SIGNALS:
    /// Escape was pressed on the page outside an open cell editor.
    void EscapePressed();
    /// What the page shows changed: an edit became a step, or a step was undone or redone.
    void ContentChanged();

protected:
    /// The widget that holds the page's controls; it is what moves when the page scrolls.
    QWidget* Form() const { return m_form; }

    /// Sizes the form and sets up the scroll range. Each page builds its form, then calls
    /// its own initialisation, which calls this one first and then fills the controls.
    virtual bool OnInitDialog();

    /// When the page is shown: gives the focus back to the control that had it when the page
    /// was last left (the first time: to `field`), and scrolls that control into view.
    void FocusOnShow(QWidget* field);
    /// Whether the control of the page with the focus, or the one that had it last, is
    /// `control` or part of it.
    bool IsFocusedIn(const QWidget* control) const;
    /// Scrolls the form so that `control` shows, without giving it the focus.
    void BringIntoView(const QWidget* control) { m_scroller->BringIntoView(control); }
    /// Chains the tab order through `controls`, in the order given.
    static void SetTabOrder(const QList<QWidget*>& controls);
    /// Enter in `box` presses `button`, the command the box is filled for.
    void SetEnterButton(QWidget* box, QAbstractButton* button);
    /// Makes a list or grid of the form taller by its share of the window's extra height;
    /// its height at the window's least size is the one it has now.
    void GrowsWithWindow(QWidget* control) { m_scroller->GrowsWithWindow(control); }
    /// Puts `footer` under the scrolling form, outside it, so that it stays in view while the
    /// form scrolls; the form takes the rest of the page. Shown by ShowFooter only.
    void SetFooter(QWidget* footer);
    /// Shows or hides the footer; the form takes the whole page while it is hidden.
    void ShowFooter(bool shown);

    void resizeEvent(QResizeEvent* event) override;

private:
    class PageEvents;

    /// What the page does with an event of one of its controls before the control sees it;
    /// true when the event is used up.
    bool FilterEvent(QObject* watched, QEvent* event);

    void LayOutFooter();
    /// What the page shows, copied into an empty store.
    CCfgData ShownState();

    CCfgEditHistory m_history;
    QTimer* m_noteLater;
    std::vector<std::pair<QPointer<QWidget>, QPointer<QAbstractButton>>> m_enterButtons;
    int m_templateHeight;
    bool m_bFocusingOnShow = false;
    QPointer<QWidget> m_lastFocus; // the control of the form that had the focus last
    CScrollingForm* m_scroller;
    QWidget* m_form;
    QWidget* m_footer = nullptr;
};
