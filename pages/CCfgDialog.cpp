#include "pages/CCfgDialog.h"

#include "controls/CDialogUnits.h"
#include "controls/CPropertyGridCtrl.h"
#include "controls/CScrollingForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace {

// The width of every page's template: the size the page has before the main window places it.
constexpr int kTemplateWidth = 325;
// How long after the user's last key or click in a page its state is recorded for undoing.
constexpr int kEditSettleMs = 250;

bool IsEnter(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool IsEnterOrEscape(const QKeyEvent& event)
{
    return IsEnter(event) || event.key() == Qt::Key_Escape;
}

bool IsUndoOrRedo(const QKeyEvent& event)
{
    return event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo) ||
           event.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
}

/// Whether `object` is a list or grid, or part of one, such as the editor of a cell.
/// The list or grid `object` is, or is inside (a cell's editor), if any.
const QAbstractItemView* ItemViewOf(const QObject* object)
{
    for (; object; object = object->parent()) {
        if (const auto* view = qobject_cast<const QAbstractItemView*>(object))
            return view;
    }
    return nullptr;
}

/// A focus move the user makes from the keyboard or the program makes for them, as opposed
/// to a click (on what the user sees already) or the window coming back to the front.
bool IsMoveToShow(Qt::FocusReason reason)
{
    return reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason &&
           reason != Qt::PopupFocusReason;
}

} // namespace

/// One application-wide filter for all pages: it sees the keys before the focused control,
/// the wheel over the scroll bar and the combo boxes, and the focus coming in, and hands
/// each event to the page it happens in. Installed with the first page, removed with the last.
class CCfgDialog::PageEvents : public QObject
{
public:
    static void Attach()
    {
        if (s_pages++ == 0) {
            s_filter = new PageEvents;
            qApp->installEventFilter(s_filter);
        }
    }
    static void Detach()
    {
        if (--s_pages == 0) {
            delete s_filter;
            s_filter = nullptr;
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::FocusIn:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::Drop:
        case QEvent::InputMethod:
            if (CCfgDialog* page = PageOf(watched); page && page->FilterEvent(watched, event))
                return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static CCfgDialog* PageOf(QObject* object)
    {
        if (!object->isWidgetType())
            return nullptr;
        // Up to the window, not beyond: a combo box's pop-up list is a window of its own,
        // where Enter and Escape keep their usual meaning.
        for (auto* widget = static_cast<QWidget*>(object); widget; widget = widget->parentWidget()) {
            if (auto* page = qobject_cast<CCfgDialog*>(widget))
                return page;
            if (widget->isWindow())
                break;
        }
        return nullptr;
    }

    static inline int s_pages = 0;
    static inline PageEvents* s_filter = nullptr;
};

CCfgDialog::CCfgDialog(int templateHeight, QWidget* parent)
    : QWidget(parent), m_templateHeight(templateHeight)
{
    m_scroller = new CScrollingForm(this);
    m_form = m_scroller->Form();

    // Typing a word, or a run of clicks, makes one step to undo.
    m_noteLater = new QTimer(this);
    m_noteLater->setSingleShot(true);
    m_noteLater->setInterval(kEditSettleMs);
    connect(m_noteLater, &QTimer::timeout, this, &CCfgDialog::NoteEdit);

    PageEvents::Attach();
    // The main window shows a page when its group is chosen.
    hide();
}

CCfgDialog::~CCfgDialog()
{
    PageEvents::Detach();
}

void CCfgDialog::SetBackgroundColor(const QColor& color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    setPalette(colours);
    setAutoFillBackground(true);
}

CCfgDialog::FindCount CCfgDialog::Find(const FindQuery&)
{
    return {};
}

void CCfgDialog::FindStep(bool) {}

void CCfgDialog::EndFind()
{
    Find({});
}

void CCfgDialog::GoToFound() {}

bool CCfgDialog::IsFocusedIn(const QWidget* control) const
{
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* focused = focus && m_form->isAncestorOf(focus) ? focus : m_lastFocus.data();
    return focused && (focused == control || control->isAncestorOf(focused));
}

void CCfgDialog::StartHistory()
{
    m_noteLater->stop();
    m_history.Reset(ShownState());
}

bool CCfgDialog::NoteEdit()
{
    m_noteLater->stop();
    if (!m_history.Record(ShownState()))
        return false;
    Q_EMIT ContentChanged();
    return true;
}

bool CCfgDialog::Undo()
{
    NoteEdit();
    const CCfgData* state = m_history.Undo();
    if (!state)
        return false;
    ShowCopy(*state);
    Q_EMIT ContentChanged();
    return true;
}

bool CCfgDialog::Redo()
{
    // An edit since the last undo starts a new line of steps: nothing is left to redo.
    if (NoteEdit())
        return false;
    const CCfgData* state = m_history.Redo();
    if (!state)
        return false;
    ShowCopy(*state);
    Q_EMIT ContentChanged();
    return true;
}

bool CCfgDialog::CanUndo()
{
    NoteEdit();
    return m_history.CanUndo();
}

bool CCfgDialog::CanRedo()
{
    NoteEdit();
    return m_history.CanRedo();
}

CCfgData CCfgDialog::ShownState()
{
    CCfgData state;
    UpdateCfg(state);
    return state;
}

bool CCfgDialog::OnInitDialog()
{
    // A command or a finished cell edit is a step of its own, however soon the next follows;
    // connected after the page's own handlers, so the step holds what they did.
    for (QAbstractButton* button : m_form->findChildren<QAbstractButton*>())
        connect(button, &QAbstractButton::clicked, this, &CCfgDialog::NoteEdit);
    for (CPropertyGridCtrl* grid : m_form->findChildren<CPropertyGridCtrl*>())
        connect(grid, &CPropertyGridCtrl::EditClosed, this, &CCfgDialog::NoteEdit);
    // The form at its template height, or higher where this platform's fonts need more room.
    // Its width follows the page's (see resizeEvent).
    const CDialogUnits units(font());
    const int formHeight = std::max(units.Y(m_templateHeight), m_form->minimumSizeHint().height());
    resize(units.X(kTemplateWidth), formHeight);
    m_scroller->setGeometry(rect());
    m_scroller->Fit(formHeight);

    // A combo box takes the wheel only once it has the focus; otherwise the wheel scrolls
    // the page instead of quietly changing a setting under the mouse.
    for (QComboBox* combo : m_form->findChildren<QComboBox*>())
        combo->setFocusPolicy(Qt::StrongFocus);
    return true;
}

void CCfgDialog::FocusOnShow(QWidget* field)
{
    QWidget* target = field;
    if (m_lastFocus && m_lastFocus->isVisibleTo(this) && m_lastFocus->isEnabled())
        target = m_lastFocus;
    m_bFocusingOnShow = true;
    target->setFocus(Qt::OtherFocusReason);
    m_bFocusingOnShow = false;
    // Typing must never edit a field the user cannot see.
    if (m_form->isAncestorOf(target))
        m_scroller->BringIntoView(target);
}

void CCfgDialog::SetTabOrder(const QList<QWidget*>& controls)
{
    for (qsizetype i = 1; i < controls.size(); ++i)
        setTabOrder(controls[i - 1], controls[i]);
}

void CCfgDialog::SetEnterButton(QWidget* box, QAbstractButton* button)
{
    m_enterButtons.emplace_back(box, button);
}

bool CCfgDialog::FilterEvent(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        const auto& key = *static_cast<QKeyEvent*>(event);
        // Claimed, so that no shortcut of the main window acts on them either.
        if (IsEnterOrEscape(key)) {
            event->accept();
            return true;
        }
        // Undo and redo are the page's, also in a box that has undo of its own: the box's
        // typing is a step of the page. An open cell editor keeps them.
        if (IsUndoOrRedo(key) && !ItemViewOf(watched)) {
            event->ignore();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (!IsEnterOrEscape(key))
            return false;
        // Enter presses the button that has the focus, whatever kind of button it is, or the
        // command a box is filled for.
        QAbstractButton* button = qobject_cast<QAbstractButton*>(watched);
        for (const auto& [box, command] : m_enterButtons) {
            if (box == watched)
                button = command;
        }
        if (button && IsEnter(key) && button->isEnabled())
            button->click();
        if (key.key() == Qt::Key_Escape)
            Q_EMIT EscapePressed();
        return true;
    }
    case QEvent::Wheel: {
        const auto* combo = qobject_cast<const QComboBox*>(watched);
        if (watched == m_scroller->Bar() || (combo && !combo->hasFocus() && m_form->isAncestorOf(combo))) {
            m_scroller->TakeWheel(static_cast<QWheelEvent*>(event));
            return true;
        }
        // A turn over the box that has the focus may change its value: a step once it settles.
        m_noteLater->start();
        return false;
    }
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
    case QEvent::InputMethod:
        m_noteLater->start();
        return false;
    case QEvent::FocusIn: {
        auto* control = static_cast<QWidget*>(watched);
        if (!m_form->isAncestorOf(control))
            return false;
        // A cell's editor opening or closing moves the focus inside its grid: the rows stay
        // where they are, under the mouse.
        const QAbstractItemView* view = ItemViewOf(control);
        const bool withinOneGrid = view && view == ItemViewOf(m_lastFocus);
        m_lastFocus = control;
        if (!m_bFocusingOnShow && !withinOneGrid && IsMoveToShow(static_cast<QFocusEvent*>(event)->reason()))
            m_scroller->BringIntoView(control);
        return false;
    }
    default:
        return false;
    }
}

void CCfgDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOutFooter();
}

void CCfgDialog::SetFooter(QWidget* footer)
{
    m_footer = footer;
    footer->setParent(this);
    footer->hide();
}

void CCfgDialog::ShowFooter(bool shown)
{
    if (!m_footer || m_footer->isHidden() != shown)
        return;
    m_footer->setVisible(shown);
    LayOutFooter();
}

void CCfgDialog::LayOutFooter()
{
    const int footerHeight = m_footer && !m_footer->isHidden() ? m_footer->sizeHint().height() : 0;
    if (footerHeight > 0)
        m_footer->setGeometry(0, height() - footerHeight, width(), footerHeight);
    m_scroller->setGeometry(0, 0, width(), height() - footerHeight);
}

void CCfgDialog::SetExtraHeight(int extra)
{
    m_scroller->SetExtraHeight(extra);
}
