/*
 * Shows a list of configuration changes as read-only text, either just to view them or to ask
 * before an import or an overwrite. The constructor picks the title, the buttons and the default
 * button from `Mode`. It then gives every indented line a hanging indent, so that wrapped text
 * lines up under its own start. `ConfirmOverwrite` builds the text for one group from
 * `CCfgChanges::Lines`, names the data source read from `CDsnSettings`, and runs the dialog
 * modally; it returns true only when the dialog is accepted.
 */
#include "dialogs/CDialogCfgChanges.h"

#include "config/catalogue/CfgGroups.h"
#include "config/document/CCfgChanges.h"
#include "controls/CDialogUnits.h"
#include "db/CDsnSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Plain text keeps a heading from being read as rich text, and word wrap lets a long heading grow
// taller rather than widening the dialog.
QLabel* NewLabel(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QPushButton* NewButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

/// A long change wraps under its own text, so that the indentation still shows which group
/// and which list it belongs to.
void IndentWrappedLines(QTextEdit& edit)
{
    // The width of one space in the edit's font turns a count of leading spaces into a margin in
    // pixels.
    const qreal space = edit.fontMetrics().horizontalAdvance(QLatin1Char(' '));
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // Only leading spaces are counted; any other character ends the indent.
        qsizetype indent = 0;
        while (indent < text.size() && text.at(indent) == QLatin1Char(' '))
            ++indent;
        if (indent == 0)
            continue;
        QTextBlockFormat format = block.blockFormat();
        // The left margin moves every line of the block in, and the negative text indent pulls the
        // first line back. For example, with two leading spaces and a 6-pixel space, the margin is
        // 12 and the indent is -12: the first line starts at 0 and its own spaces push its text to
        // 12, and wrapped lines start at 12.
        format.setLeftMargin(static_cast<qreal>(indent) * space);
        format.setTextIndent(-static_cast<qreal>(indent) * space);
        // `blockFormat()` returns a copy, so the change reaches the document only when it is set
        // through a cursor on the block.
        QTextCursor(block).setBlockFormat(format);
    }
}

} // namespace

CDialogCfgChanges::CDialogCfgChanges(Mode mode, const QString& heading, const QString& changes,
                                     const QString& warning, QWidget* parent)
    : QDialog(parent), m_editChanges(new QTextEdit(this))
{
    // Both confirming modes show the warning and two buttons; `View` shows only a Close button.
    const bool confirm = mode != Mode::View;
    setObjectName(QStringLiteral("CDialogCfgChanges"));
    setWindowTitle(mode == Mode::ConfirmImport      ? QStringLiteral("确认导入配置")
                   : mode == Mode::ConfirmOverwrite ? QStringLiteral("数据库中的配置已被修改")
                                                    : QStringLiteral("配置比较"));

    m_editChanges->setObjectName(QStringLiteral("editChanges"));
    m_editChanges->setReadOnly(true);
    m_editChanges->setAcceptRichText(false);
    m_editChanges->setLineWrapMode(QTextEdit::WidgetWidth);
    m_editChanges->setTabChangesFocus(true);
    // The text must be in place before `IndentWrappedLines`, which formats the blocks that already
    // exist.
    m_editChanges->setPlainText(changes);
    IndentWrappedLines(*m_editChanges);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewLabel(heading, QStringLiteral("labelCompared"), this));
    // Stretch 1 gives the list all the extra height when the dialog is resized.
    layout->addWidget(m_editChanges, 1);
    if (confirm)
        layout->addWidget(NewLabel(warning, QStringLiteral("labelWarning"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    layout->addLayout(buttons);

    if (confirm) {
        QPushButton* import =
            NewButton(mode == Mode::ConfirmImport ? QStringLiteral("导入(&I)") : QStringLiteral("覆盖(&O)"),
                      QStringLiteral("btnOk"), this);
        QPushButton* cancel = NewButton(QStringLiteral("取消(&C)"), QStringLiteral("btnCancel"), this);
        buttons->addWidget(import);
        buttons->addWidget(cancel);
        cancel->setDefault(true);
        // Only this button accepts, so `exec()` returns `Accepted` only for Import or Overwrite;
        // `ConfirmOverwrite` tests for exactly that.
        connect(import, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        cancel->setFocus();
    } else {
        QPushButton* close = NewButton(QStringLiteral("关闭(&C)"), QStringLiteral("btnClose"), this);
        buttons->addWidget(close);
        close->setDefault(true);
        // Close rejects, so a viewer's `exec()` always returns `Rejected`.
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        // The list has the focus, so the arrow and page keys scroll it at once.
        m_editChanges->setFocus();
    }

    // Sizes are given in dialog units, so they scale with the font.
    const CDialogUnits units(font());
    setMinimumSize(units.Size(200, 120));
    resize(units.Size(360, 220));
}

bool CDialogCfgChanges::ConfirmOverwrite(QWidget* owner, CfgGroup group, const CCfgChanges& changes,
                                         const QString& since, const QString& warning)
{
    DsnValues values;
    CDsnSettings::Read(values);
    // Only the data source name from the settings read above goes into the heading.
    const QString name = QString::fromStdString(CfgGroupName(group));
    QString lines = name + QStringLiteral("：");
    // Each change goes on its own line, indented two spaces under the group name;
    // `IndentWrappedLines` turns that indent into a hanging indent.
    for (const std::string& line : changes.Lines(group))
        lines += QStringLiteral("\n  ") + QString::fromStdString(line);
    CDialogCfgChanges question(Mode::ConfirmOverwrite,
                               QStringLiteral("%1，数据源 %2 中的%3已被修改。数据库中的变化：")
                                   .arg(since, QString::fromStdString(values.dsn), name),
                               lines, warning, owner);
    return question.exec() == QDialog::Accepted;
}
