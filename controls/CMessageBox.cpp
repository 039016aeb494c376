#include "controls/CMessageBox.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>

namespace {

QMessageBox::Icon BoxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

/// A box sizes itself to its text and buttons alone: a short text would cut the title and
/// crowd the buttons. Room for the whole title beside the title bar's buttons, and a width
/// that reads as a box.
void LeaveRoomForTheTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const QFontMetrics metrics(box.font());
    constexpr int kTitleBarButtonsPx = 120;
    const int width = std::max(metrics.horizontalAdvance(box.windowTitle()) + kTitleBarButtonsPx,
                               metrics.averageCharWidth() * 40);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

/// The box wraps its text at spaces and between Chinese characters only: a long value with
/// neither (a path, a password) would run past the box's edge. Such a run may break anywhere
/// on screen; the text itself is unchanged.
QString BreakLongRuns(const QString& text)
{
    constexpr int kLongestRun = 48;
    QString shown;
    shown.reserve(text.size());
    int run = 0;
    for (const QChar c : text) {
        const bool breaks = c.isSpace() || c.unicode() >= 0x2E80;
        run = breaks ? 0 : run + 1;
        if (run > kLongestRun) {
            shown += QChar(0x200B);
            run = 1;
        }
        shown += c;
    }
    return shown;
}

} // namespace

MsgAnswer ShowMessageBox(const UserMessage& message)
{
    QMessageBox box(message.owner);
    box.setWindowTitle(QString::fromStdString(message.caption));
    // Texts keep the CR LF line ends the database and the messages use; the box wants LF.
    box.setText(BreakLongRuns(
        QString::fromStdString(message.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
    box.setIcon(BoxIcon(message.icon));
    switch (message.buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // A yes/no question asks before something that cannot be taken back: Enter must not do it.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case MsgButtons::SaveDiscardCancel:
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.button(QMessageBox::Save)->setText(QStringLiteral("保存(&S)"));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("不保存(&N)"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消(&C)"));
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MsgButtons::KeepDiscardCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::Discard | QMessageBox::Cancel);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("保留修改(&K)"));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("放弃修改(&D)"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消(&C)"));
        // Keeping loses nothing: Enter may do it.
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MsgButtons::SaveCancel:
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Cancel);
        box.button(QMessageBox::Save)->setText(QStringLiteral("保存(&S)"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消(&C)"));
        // The question warns: Enter must not save over it.
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    LeaveRoomForTheTitle(box);
    box.exec();
    // The button pressed, not exec()'s result, which does not name every button the same way.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Yes:
        return message.buttons == MsgButtons::KeepDiscardCancel ? MsgAnswer::Keep : MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Save:
        return MsgAnswer::Save;
    case QMessageBox::Discard:
        return MsgAnswer::Discard;
    default:
        break;
    }
    return EscapeAnswer(message.buttons);
}
