/*
 * Builds the find bar from a line edit, a problems-only check box that starts hidden, a count
 * label and three buttons, and turns their edits and clicks into its signals. One event filter on
 * every control turns Escape, Enter, F3 and Down into closing, pressing, stepping or going to what
 * was found, claiming those keys before the window's own shortcuts. ShowCount records how many
 * rows matched, and the filter reads that count to choose between going to the one match and
 * stepping.
 */
#include "controls/CFindBar.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QPushButton* NewButton(const QString& text, const QString& name, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    // Not auto-default, so a button that has the focus in a dialog does not become the default one
    // that Enter presses.
    button->setAutoDefault(false);
    // As wide as its words: the style's least button width would leave the box no room.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&'))) +
                          2 * button->fontMetrics().averageCharWidth() + 8);
    return button;
}

} // namespace

CFindBar::CFindBar(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)),
      m_problemsOnly(new QCheckBox(QStringLiteral("只看问题(&O)"), this)), m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("findBar"));
    m_edit->setObjectName(QStringLiteral("editFind"));
    m_edit->setPlaceholderText(QStringLiteral("号码、账户、地址、名称..."));
    m_edit->setClearButtonEnabled(true);
    m_problemsOnly->setObjectName(QStringLiteral("checkFindProblems"));
    // Stays hidden until OfferProblemsOnly shows it; while it is hidden ProblemsOnly reports false
    // even if it is checked.
    m_problemsOnly->hide();
    m_count->setObjectName(QStringLiteral("labelFindCount"));
    auto* label = new QLabel(QStringLiteral("查找(&F)："), this);
    label->setBuddy(m_edit);
    auto* previous = NewButton(QStringLiteral("上一个(&P)"), QStringLiteral("btnFindPrevious"),
                               QStringLiteral("上一个匹配 (Shift+F3)"), this);
    auto* next = NewButton(QStringLiteral("下一个(&N)"), QStringLiteral("btnFindNext"),
                           QStringLiteral("下一个匹配 (F3)"), this);
    auto* close = NewButton(QStringLiteral("关闭(&C)"), QStringLiteral("btnFindClose"),
                            QStringLiteral("关闭查找 (Esc)"), this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(label);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_problemsOnly);
    layout->addWidget(m_count);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(close);

    // Every change of the text, the clear button's included, emits Search at once, so the matches
    // follow each key.
    connect(m_edit, &QLineEdit::textChanged, this, &CFindBar::Search);
    // Toggling searches again with the current text; the receiver reads the choice back through
    // ProblemsOnly.
    connect(m_problemsOnly, &QCheckBox::toggled, this, [this] { Q_EMIT Search(m_edit->text()); });
    connect(previous, &QPushButton::clicked, this, [this] { Q_EMIT Step(false); });
    connect(next, &QPushButton::clicked, this, [this] { Q_EMIT Step(true); });
    connect(close, &QPushButton::clicked, this, &CFindBar::Close);
    // Escape closes the bar from its buttons too.
    for (QWidget* control :
         {static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_problemsOnly),
          static_cast<QWidget*>(previous), static_cast<QWidget*>(next), static_cast<QWidget*>(close)})
        control->installEventFilter(this);
    // The bar starts hidden; Open shows it.
    hide();
}

void CFindBar::Open()
{
    show();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces it while Enter or F3 can still step through its
    // matches.
    m_edit->selectAll();
}

QString CFindBar::Text() const
{
    return m_edit->text();
}

void CFindBar::OfferProblemsOnly(bool offered)
{
    m_problemsOnly->setVisible(offered);
}

bool CFindBar::ProblemsOnly() const
{
    // isHidden rather than isVisible: the choice stays in force while the bar itself is hidden, as
    // long as it is offered.
    return !m_problemsOnly->isHidden() && m_problemsOnly->isChecked();
}

void CFindBar::ShowCount(int matches, int total)
{
    // Kept for the event filter, where Enter with exactly one match goes to it instead of
    // stepping.
    m_matches = matches;
    // With 3 of 120 rows matching the label reads "3 / 120".
    m_count->setText(m_edit->text().isEmpty() ? QString()
                                              : QStringLiteral("%1 / %2").arg(matches).arg(total));
}

void CFindBar::Close()
{
    hide();
    Q_EMIT Closed();
}

bool CFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Down is taken only as a key press in the box; elsewhere it moves the focus as usual.
    if (watched == m_edit && event->type() == QEvent::KeyPress && key->key() == Qt::Key_Down) {
        Q_EMIT GoToFound();
        return true;
    }
    // In the box Enter and F3 step; on a button or the check box Enter presses it; Escape
    // closes from any.
    if (!enter && key->key() != Qt::Key_Escape && !(watched == m_edit && key->key() == Qt::Key_F3))
        return QWidget::eventFilter(watched, event);
    // Claimed before any shortcut of the window, then acted on when pressed.
    event->accept();
    // Accepting the override stops a window shortcut for the same key, which then arrives again as
    // a key press and is acted on below.
    if (event->type() == QEvent::ShortcutOverride)
        return true;
    if (key->key() == Qt::Key_Escape)
        Close();
    else if (auto* button = qobject_cast<QAbstractButton*>(watched); button && enter)
        button->click();
    else if (enter && !shift && m_matches == 1 && !m_edit->text().isEmpty())
        Q_EMIT GoToFound();
    else
        Q_EMIT Step(!shift);
    return true;
}
