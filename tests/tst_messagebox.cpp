// The real message box behind the message seam: every button kind answered by key and by
// click, on the offscreen platform, with what the box showed, in Chinese as in the program.
#include "cli/QtTranslations.h"
#include "controls/CFileChooser.h"
#include "controls/CMessageBox.h"
#include "support/Mnemonics.h"
#include "support/ModalDriver.h"
#include "support/TestSettings.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>

Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgAnswer)

namespace {

/// How the user answers the box.
enum class Action
{
    ClickFirst,   // the mouse on the first button (OK, Yes)
    ClickSecond,  // the mouse on the second button (Cancel, No)
    Enter,        // Enter on the box as it opens
    Escape,       // Escape on the box as it opens
    TabThenEnter, // Tab to the next button, then Enter on it
    TabThenSpace, // Tab to the next button, then Space on it
    CloseBox,     // the window's close box
};

// Looks up a button by the start of its text after removing the '&' marks, and returns the first
// match or nullptr. Prefix matching still tells 保存 from 不保存, because the latter begins with 不.
QAbstractButton* ButtonWithText(QWidget* box, const QString& text)
{
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
        // Chinese texts carry their shortcut letter at the end: "是(Y)".
        if (button->text().remove(QLatin1Char('&')).startsWith(text))
            return button;
    }
    return nullptr;
}

// Holds what the open box displayed. It is filled inside the modal callback and compared only
// after ShowMessageBox has returned.
struct Shown
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

} // namespace

// Lets Action serve as a QTest data column, like MsgButtons and MsgAnswer above.
Q_DECLARE_METATYPE(Action)

class TestMessageBox : public QObject
{
    Q_OBJECT

    // The chooser remembers its folder in the user's settings: a test's own.
    TestSettings m_settings;

private Q_SLOTS:
    // Every expected text below is the Chinese wording, so the whole run stops at once if the
    // translations cannot be installed.
    void initTestCase() { QVERIFY(InstallQtChineseTranslations(*QCoreApplication::instance())); }

    // Each row gives a button set, how the box is answered and the answer expected. The close box
    // always gives the same answer as Escape. Enter gives the default button, which is 否 for
    // Yes/No and 取消 for Save/Cancel.
    void answers_data()
    {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<Action>("action");
        QTest::addColumn<MsgAnswer>("expected");

        QTest::newRow("OK: click") << MsgButtons::Ok << Action::ClickFirst << MsgAnswer::Ok;
        QTest::newRow("OK: Enter") << MsgButtons::Ok << Action::Enter << MsgAnswer::Ok;
        QTest::newRow("OK: Escape") << MsgButtons::Ok << Action::Escape << MsgAnswer::Ok;
        QTest::newRow("OK: close box") << MsgButtons::Ok << Action::CloseBox << MsgAnswer::Ok;

        QTest::newRow("OK/Cancel: click OK") << MsgButtons::OkCancel << Action::ClickFirst << MsgAnswer::Ok;
        QTest::newRow("OK/Cancel: click Cancel")
            << MsgButtons::OkCancel << Action::ClickSecond << MsgAnswer::Cancel;
        QTest::newRow("OK/Cancel: Enter") << MsgButtons::OkCancel << Action::Enter << MsgAnswer::Ok;
        QTest::newRow("OK/Cancel: Escape") << MsgButtons::OkCancel << Action::Escape << MsgAnswer::Cancel;
        QTest::newRow("OK/Cancel: Tab, Enter")
            << MsgButtons::OkCancel << Action::TabThenEnter << MsgAnswer::Cancel;
        QTest::newRow("OK/Cancel: Tab, Space")
            << MsgButtons::OkCancel << Action::TabThenSpace << MsgAnswer::Cancel;
        QTest::newRow("OK/Cancel: close box")
            << MsgButtons::OkCancel << Action::CloseBox << MsgAnswer::Cancel;

        QTest::newRow("Yes/No: click Yes") << MsgButtons::YesNo << Action::ClickFirst << MsgAnswer::Yes;
        QTest::newRow("Yes/No: click No") << MsgButtons::YesNo << Action::ClickSecond << MsgAnswer::No;
        QTest::newRow("Yes/No: Enter") << MsgButtons::YesNo << Action::Enter << MsgAnswer::No;
        QTest::newRow("Yes/No: Escape") << MsgButtons::YesNo << Action::Escape << MsgAnswer::No;
        QTest::newRow("Yes/No: Tab, Enter") << MsgButtons::YesNo << Action::TabThenEnter << MsgAnswer::Yes;
        QTest::newRow("Yes/No: Tab, Space") << MsgButtons::YesNo << Action::TabThenSpace << MsgAnswer::Yes;
        QTest::newRow("Yes/No: close box") << MsgButtons::YesNo << Action::CloseBox << MsgAnswer::No;

        const MsgButtons three = MsgButtons::SaveDiscardCancel;
        QTest::newRow("Save/Discard/Cancel: click 保存") << three << Action::ClickFirst << MsgAnswer::Save;
        QTest::newRow("Save/Discard/Cancel: click 不保存")
            << three << Action::ClickSecond << MsgAnswer::Discard;
        QTest::newRow("Save/Discard/Cancel: Enter") << three << Action::Enter << MsgAnswer::Save;
        QTest::newRow("Save/Discard/Cancel: Escape") << three << Action::Escape << MsgAnswer::Cancel;
        QTest::newRow("Save/Discard/Cancel: close box") << three << Action::CloseBox << MsgAnswer::Cancel;

        const MsgButtons warned = MsgButtons::SaveCancel;
        QTest::newRow("Save/Cancel: click 保存") << warned << Action::ClickFirst << MsgAnswer::Save;
        QTest::newRow("Save/Cancel: Enter") << warned << Action::Enter << MsgAnswer::Cancel;
        QTest::newRow("Save/Cancel: Tab, Enter") << warned << Action::TabThenEnter << MsgAnswer::Save;
        QTest::newRow("Save/Cancel: Escape") << warned << Action::Escape << MsgAnswer::Cancel;
    }

    // The callback is registered before ShowMessageBox because that call only returns once the box
    // has been answered. The callback therefore has to find the buttons and answer the box from
    // inside it.
    void answers()
    {
        QFETCH(MsgButtons, buttons);
        QFETCH(Action, action);
        QFETCH(MsgAnswer, expected);

        // Every set except Ok has a second button to look up. For Save/Discard/Cancel that is 不保存,
        // so 取消 is never looked up there; Save/Cancel keeps the default 取消 as its second.
        const bool twoButtons = buttons != MsgButtons::Ok;
        QString first = QStringLiteral("确定");
        QString second = QStringLiteral("取消");
        if (buttons == MsgButtons::YesNo) {
            first = QStringLiteral("是");
            second = QStringLiteral("否");
        } else if (buttons == MsgButtons::SaveDiscardCancel) {
            first = QStringLiteral("保存");
            second = QStringLiteral("不保存");
        } else if (buttons == MsgButtons::SaveCancel) {
            first = QStringLiteral("保存");
        }
        WhenModalOpens([&](QWidget* box) {
            QVERIFY(qobject_cast<QMessageBox*>(box));
            // The key presses below go to QApplication::focusWidget(), so the box must have the
            // focus first, or they would land outside it.
            QVERIFY(WaitForFocusIn(box));
            QAbstractButton* firstButton = ButtonWithText(box, first);
            QAbstractButton* secondButton = twoButtons ? ButtonWithText(box, second) : nullptr;
            QVERIFY(firstButton);
            QVERIFY(!twoButtons || secondButton);
            // The questions of our own wording are answered by Alt and a letter.
            if (buttons == MsgButtons::SaveDiscardCancel || buttons == MsgButtons::KeepDiscardCancel ||
                buttons == MsgButtons::SaveCancel)
                QCOMPARE(UnmarkedButtons(box), QStringList{});
            switch (action) {
            case Action::ClickFirst:
                QTest::mouseClick(firstButton, Qt::LeftButton);
                break;
            case Action::ClickSecond:
                QTest::mouseClick(secondButton, Qt::LeftButton);
                break;
            case Action::Enter:
                // As the box opens the focus is on the default button, so Return gives that
                // button's answer.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                break;
            case Action::Escape:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                break;
            case Action::TabThenEnter:
            case Action::TabThenSpace: {
                // The default button has the focus as the box opens; Tab goes to the other. A
                // yes/no question defaults to 否, a warned save to 取消.
                const bool noFirst = buttons == MsgButtons::YesNo || buttons == MsgButtons::SaveCancel;
                // Yes/No traced: the focus starts on 否, Tab moves it to 是, and Enter or Space
                // answers Yes, as the rows expect. Save/Cancel goes from 取消 to 保存 the same way.
                QCOMPARE(QApplication::focusWidget(), noFirst ? secondButton : firstButton);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), noFirst ? firstButton : secondButton);
                QTest::keyClick(QApplication::focusWidget(),
                                action == Action::TabThenEnter ? Qt::Key_Return : Qt::Key_Space);
                break;
            }
            case Action::CloseBox:
                // Closing the window gives the answer the table expects for the close box, the
                // same as Escape.
                box->close();
                break;
            }
        });
        // The fields are parent, text, caption, buttons and icon; the test below checks that the
        // third becomes the window title.
        const MsgAnswer answer =
            ShowMessageBox(UserMessage{nullptr, "text", "caption", buttons, MsgIcon::None});
        // Once the answer is returned, no modal window may remain open.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(int(answer), int(expected));
    }

    // The icon columns are plain ints, so they need no metatype. MsgIcon::Exclamation is expected
    // to show as QMessageBox::Warning.
    void showsCaptionTextAndIcon_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << int(MsgIcon::None) << int(QMessageBox::NoIcon);
        QTest::newRow("information") << int(MsgIcon::Information) << int(QMessageBox::Information);
        QTest::newRow("exclamation") << int(MsgIcon::Exclamation) << int(QMessageBox::Warning);
        QTest::newRow("question") << int(MsgIcon::Question) << int(QMessageBox::Question);
    }

    void showsCaptionTextAndIcon()
    {
        QFETCH(int, icon);
        QFETCH(int, expected);
        Shown shown;
        // Reads the title, text, icon and button texts while the box is open, then ends it with
        // done(0); the answer itself is not checked here.
        WhenModalOpens([&shown](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            shown.title = box->windowTitle();
            shown.text = box->text();
            shown.icon = box->icon();
            // The '&' marks and everything from '(' on are removed, so "是(Y)" reads as "是".
            for (QAbstractButton* button : box->buttons())
                shown.buttons << button->text().remove(QLatin1Char('&')).section(QLatin1Char('('), 0, 0);
            box->done(0);
        });
        ShowMessageBox(UserMessage{nullptr, "数据库连接失败:\r\nreason", "数据源配置", MsgButtons::OkCancel,
                                   static_cast<MsgIcon>(icon)});
        QCOMPARE(shown.title, QStringLiteral("数据源配置"));
        // CR LF of the program's texts becomes one line break.
        QCOMPARE(shown.text, QStringLiteral("数据库连接失败:\nreason"));
        QCOMPARE(int(shown.icon), expected);
        // Sorting makes the check independent of the order in which the box lays out its buttons.
        shown.buttons.sort();
        QCOMPARE(shown.buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
    }

    // A short text in a box leaves it wide enough for its whole title beside the title bar's
    // buttons, and for its button.
    void aShortTextLeavesRoomForTheTitle()
    {
        // Both values are set inside the callback and checked only after the box has closed.
        int width = 0;
        int titleWidth = 0;
        WhenModalOpens([&](QWidget* box) {
            // Waiting until the window is exposed makes its width the final laid-out width.
            QVERIFY(QTest::qWaitForWindowExposed(box));
            width = box->width();
            // The title is measured in the box's own font, the same font its text is drawn in.
            titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
            qobject_cast<QMessageBox*>(box)->done(0);
        });
        ShowMessageBox(
            UserMessage{nullptr, "完成", "数据源配置测试结果", MsgButtons::Ok, MsgIcon::Information});
        // The title needs more than 100 pixels of room beside it for the title bar's buttons. A
        // titleWidth of 0 would mean no title was measured, so it fails too.
        QVERIFY2(titleWidth > 0 && width > titleWidth + 100,
                 qPrintable(QStringLiteral("%1 for a title of %2").arg(width).arg(titleWidth)));
    }

    // A long value without spaces (a path, a password) wraps inside the box instead of
    // running past its edge.
    void aLongValueWrapsInsideTheBox()
    {
        // The value is 101 characters, one more than the 100 the message names, and has no space
        // where a line could break.
        const std::string value(101, 'x');
        bool inside = false;
        QString shown;
        WhenModalOpens([&](QWidget* box) {
            QVERIFY(QTest::qWaitForWindowExposed(box));
            // QMessageBox's text label is found by its object name.
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            shown = label->text();
            // All three must hold: the label ends inside the box, it needs no more width than it
            // was given, and the box is narrower than the unbroken value. Together they show the
            // value wrapped.
            inside = label->geometry().right() < box->width() &&
                     label->sizeHint().width() <= label->width() &&
                     box->width() < box->fontMetrics().horizontalAdvance(QString::fromStdString(value));
            qobject_cast<QMessageBox*>(box)->done(0);
        });
        ShowMessageBox(UserMessage{nullptr, "“接入密码”列：“" + value + "”超过 100 个字符，未做任何修改。",
                                   "批量修改", MsgButtons::Ok, MsgIcon::Exclamation});
        QVERIFY(inside);
        // What the box shows reads the same: only places to break were added.
        QCOMPARE(shown.remove(QChar(0x200B)),
                 QString::fromStdString("“接入密码”列：“" + value + "”超过 100 个字符，未做任何修改。"));
    }

    // Qt's file chooser in Chinese whatever the system's language: the kind, size and date of
    // each entry, and columns wide enough for them.
    void theFileChooserIsChinese()
    {
        // One subfolder and one 500-byte file give exactly two rows, with a fixed size text for
        // the file.
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        QFile file(folder.filePath(QStringLiteral("site.json")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(500, 'x')) == 500);
        file.close();
        QStringList rows;
        QStringList headers;
        bool wideEnough = false;
        WhenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            // Detail view shows the size, type and date columns that are read below.
            dialog->setViewMode(QFileDialog::Detail);
            // "treeView" is the object name of the tree in Qt's own file dialog. The QVERIFY fails
            // if that view is not there.
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(view);
            QAbstractItemModel* model = view->model();
            // The dialog's file system model fills in its rows later, so the count is retried
            // until both entries appear.
            QTRY_COMPARE(model->rowCount(view->rootIndex()), 2);
            for (int column = 0; column < 4; ++column)
                headers << model->headerData(column, Qt::Horizontal).toString();
            for (int row = 0; row < 2; ++row) {
                QStringList cells;
                for (int column = 0; column < 4; ++column)
                    cells << model->index(row, column, view->rootIndex()).data().toString();
                rows << cells.join(QLatin1Char('|'));
            }
            wideEnough = true;
            for (int row = 0; row < 2; ++row) {
                // Column 0, the name, is skipped; only the size, type and date columns must be
                // wider than their text.
                for (int column = 1; column < 4; ++column) {
                    const QString text = model->index(row, column, view->rootIndex()).data().toString();
                    wideEnough =
                        wideEnough && view->columnWidth(column) > view->fontMetrics().horizontalAdvance(text);
                }
            }
            // Rejecting the dialog makes Choose return an empty result, which is checked right
            // after.
            dialog->reject();
        });
        CFileChooser::Request request;
        request.mode = CFileChooser::Mode::Open;
        request.start = folder.path();
        QVERIFY(CFileChooser::Choose(request).isEmpty());
        QCOMPARE(headers, (QStringList{QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"),
                                       QStringLiteral("修改日期")}));
        // After sorting, "site.json" comes before "sub", so rows 0 and 1 are known.
        rows.sort();
        // The expected date is formatted with the Chinese locale's short format, so it matches
        // whatever the system's language is.
        const QString modified =
            QLocale(QLocale::Chinese, QLocale::China)
                .toString(QFileInfo(folder.filePath(QStringLiteral("site.json"))).lastModified(),
                          QLocale::ShortFormat);
        QCOMPARE(rows.value(0), QStringLiteral("site.json|500 字节|JSON 文件|") + modified);
        // Only the start of the folder row is checked: its size cell is empty and its date is left
        // unchecked.
        QVERIFY2(rows.value(1).startsWith(QStringLiteral("sub||文件夹|")), qPrintable(rows.value(1)));
        QVERIFY(wideEnough);
    }

    void standardTextsAreChinese()
    {
        // The edit context menu of every text field.
        QLineEdit edit;
        // createStandardContextMenu returns a new menu that the caller must delete; the unique_ptr
        // does that.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        // Only the part before '(' and before a tab is kept, which drops the shortcut letter and
        // the key text, after the '&' marks are removed.
        for (QAction* action : menu->actions())
            texts << action->text()
                         .remove(QLatin1Char('&'))
                         .section(QLatin1Char('('), 0, 0)
                         .section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(texts.contains(QStringLiteral("全选")) && texts.contains(QStringLiteral("粘贴")),
                 qPrintable(texts.join(u',')));
    }
};

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
