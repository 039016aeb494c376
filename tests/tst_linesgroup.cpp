// The lines group of the main window on the test server: loaded from the tables, edited in
// each of its four sections, saved back, and compared row for row in the order written.
#include "app/CTarvexDlg.h"
#include "config/data/CCfgData.h"
#include "config/database/CCfgDb.h"
#include "config/document/CCfgDocument.h"
#include "controls/CPropertyGridProperty.h"
#include "pages/CGridExten.h"
#include "pages/CGridSipAccount.h"
#include "pages/CGridTrunkItem.h"
#include "pages/CGridTrunkMatch.h"
#include "support/ConfigTables.h"
#include "support/MainWindowHost.h"
#include "support/MessageRecorder.h"
#include "support/ModalDriver.h"
#include "support/SampleLines.h"
#include "support/TestDatabase.h"
#include "support/TestSettings.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {

using Texts = std::vector<std::string>;

using Window = MainWindowHost;
using SampleLines::EditValue;
using SampleLines::FillTables;
using SampleLines::Load;

QStringList Captions(const CPropertyGridCtrl& grid)
{
    QStringList captions;
    for (int index = 0; index < grid.GetPropertyCount(); ++index)
        captions << grid.GetProperty(index)->GetName();
    return captions;
}

} // namespace

class TestLinesGroup : public QObject
{
    Q_OBJECT

private:
    // The main window keeps its size and place in the user's settings: a test's own.
    TestSettings m_userSettings;

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestDatabase::Connect()); }
    void init() { *GetCfgData() = CCfgData(); }
    void cleanup() { *GetCfgData() = CCfgData(); }

    void loadEditInEverySectionAndSave()
    {
        QVERIFY(FillTables());
        QVERIFY(Load());
        MessageRecorder messages;
        Window window;
        QVERIFY(window.Exposed());
        window.Click("btnLine");
        QCOMPARE(window.dialog.CurrentGroup(), 3);
        QVERIFY(window.Find("CDialogCfgLine")->isVisible());
        QCOMPARE(QApplication::focusWidget(), window.Find("editFirstExten"));

        auto& extens = *window.Find<CGridExten>("gridExten");
        auto& accounts = *window.Find<CGridSipAccount>("gridSipAccount");
        auto& items = *window.Find<CGridTrunkItem>("gridTrunkItem");
        auto& matches = *window.Find<CGridTrunkMatch>("gridTrunkMatch");
        QCOMPARE(Captions(extens),
                 (QStringList{QStringLiteral("8001"), QStringLiteral("8002"), QStringLiteral("8003"),
                              QStringLiteral("8004"), QStringLiteral("8005")}));
        QCOMPARE(Captions(accounts), (QStringList{QStringLiteral("SIP账户1"), QStringLiteral("SIP账户5")}));
        QCOMPARE(Captions(items), (QStringList{QStringLiteral("中继项1"), QStringLiteral("中继项3")}));
        QCOMPARE(Captions(matches), (QStringList{QStringLiteral("中继匹配1"), QStringLiteral("中继匹配2"),
                                                 QStringLiteral("中继匹配3")}));

        // Extensions: two added, one password changed, one deleted.
        window.Find<QLineEdit>("editExtenCount")->setText(QStringLiteral("2"));
        window.Command("editFirstExten", QStringLiteral("9001"), "btnAddExten");
        QVERIFY(EditValue(extens, extens.FindById(8003), QStringLiteral("新密码")));
        window.Find<QLineEdit>("editExtenCount")->setText(QStringLiteral("1"));
        window.Command("editFirstExten", QStringLiteral("8005"), "btnDelExten");
        // SIP accounts: one added, one edited, one deleted.
        window.Command("editSipAccountId", QStringLiteral("3"), "btnAddSipAccount");
        QVERIFY(EditValue(accounts, accounts.FindById(1)->GetSubItem(0), QStringLiteral("账户一")));
        window.Command("editSipAccountId", QStringLiteral("5"), "btnDelSipAccount");
        // Trunk items.
        window.Command("editTrunkItemId", QStringLiteral("7"), "btnAddTrunkItem");
        QVERIFY(EditValue(items, items.FindById(3)->GetSubItem(1), QStringLiteral("-5")));
        window.Command("editTrunkItemId", QStringLiteral("1"), "btnDelTrunkItem");
        // Trunk matches: rules 9 and 4 added in that order, rule 2 edited, rule 1 deleted.
        window.Command("editTrunkMatchId", QStringLiteral("9"), "btnAddTrunkMatch");
        window.Command("editTrunkMatchId", QStringLiteral("4"), "btnAddTrunkMatch");
        QVERIFY(EditValue(matches, matches.FindById(2)->GetSubItem(1), QStringLiteral("02155")));
        window.Command("editTrunkMatchId", QStringLiteral("1"), "btnDelTrunkMatch");
        // Account 5 and item 1 are named by others: each asked about, and deleted.
        QCOMPARE(messages.Texts().size(), std::size_t(2));
        QVERIFY(messages.Texts().at(0).rfind("中继项 3 使用 SIP账户 5\r\n", 0) == 0);
        QVERIFY(messages.Texts().at(1).rfind("中继匹配第 1 条 使用 中继项 1\r\n", 0) == 0);
        messages.Clear();
        // Nothing is written before Save.
        QCOMPARE(TestDatabase::Rows("SELECT COUNT(*) FROM conf_line", 1), Texts{"6"});

        window.Click("btnSave");
        QCOMPARE(messages.TextsPastProblems(), Texts{"线路配置信息保存成功"});
        QCOMPARE(messages.Messages().back().caption, std::string("提示"));

        // conf_line is written in the order the store's map enumerates the grid's rows; the
        // line of another type, which the page does not show, comes back after them unchanged.
        QCOMPARE(TestDatabase::Rows("SELECT id, type, value FROM conf_line", 3),
                 (Texts{"8004|0|p8004", "8001|0|p8001", "9001|0|9001", "8003|0|新密码", "8002|0|p8002",
                        "9002|0|9002", "700|1|other"}));
        QCOMPARE(TestDatabase::Rows("SELECT * FROM conf_sip_account", 8),
                 (Texts{"1|账户一|auth1|pw1|10.0.0.1|5060|true|3600", "3|||||5060|true|1800"}));
        QCOMPARE(TestDatabase::Rows("SELECT * FROM conf_trunk_item", 5),
                 (Texts{"3|-1|-5|-1|5", "7|0|0|-1|-1"}));
        // The rules in the grid's order, numbered by the database.
        QCOMPARE(TestDatabase::Rows("SELECT * FROM conf_trunk_match", 5),
                 (Texts{"1|9|02155|3|2", "2|1||3|7", "3|||0|4", "4|||0|4"}));

        // The next start shows what was saved, the rules under the database's numbers.
        QVERIFY(Load());
        Window next;
        QVERIFY(next.Exposed());
        QCOMPARE(Captions(*next.Find<CGridTrunkMatch>("gridTrunkMatch")),
                 (QStringList{QStringLiteral("中继匹配1"), QStringLiteral("中继匹配2"),
                              QStringLiteral("中继匹配3"), QStringLiteral("中继匹配4")}));
        QCOMPARE(Captions(*next.Find<CGridSipAccount>("gridSipAccount")),
                 (QStringList{QStringLiteral("SIP账户1"), QStringLiteral("SIP账户3")}));
        QCOMPARE(next.Find<CGridExten>("gridExten")->GetPropertyCount(), 6);
    }

    void aRefusedSaveNamesTheReasonAndKeepsTheGrids()
    {
        QVERIFY(FillTables());
        QVERIFY(Load());
        MessageRecorder messages;
        Window window;
        QVERIFY(window.Exposed());
        window.Click("btnLine");
        window.Command("editTrunkItemId", QStringLiteral("8"), "btnAddTrunkItem");
        QVERIFY(TestDatabase::DropTables({"conf_trunk_item"}));
        window.Click("btnSave");
        // The new item is neither kind of trunk yet: asked about, and saved all the same.
        QCOMPARE(messages.TextsPastProblems().size(), std::size_t(1));
        const QString failure = QString::fromStdString(messages.TextsPastProblems().front());
        QVERIFY2(failure.startsWith(QStringLiteral("线路配置信息保存失败, ")) &&
                     failure.contains(QStringLiteral("conf_trunk_item")),
                 qPrintable(failure));
        QCOMPARE(
            Captions(*window.Find<CGridTrunkItem>("gridTrunkItem")),
            (QStringList{QStringLiteral("中继项1"), QStringLiteral("中继项3"), QStringLiteral("中继项8")}));

        // Save again once the table is back: everything on the page goes out. Rows of other
        // types come from the tables as they are at the save, and the new tables have none.
        QVERIFY(ConfigTables::CreateEmpty());
        messages.Clear();
        // The new, empty tables are not what the window loaded: it asks before writing over them.
        bool asked = false;
        WhenModalOpens([&asked](QWidget* question) {
            asked = true;
            ClickButton(question, "btnOk");
        });
        window.Click("btnSave");
        QVERIFY(asked);
        QCOMPARE(messages.TextsPastProblems(), Texts{"线路配置信息保存成功"});
        QCOMPARE(TestDatabase::Rows("SELECT id FROM conf_trunk_item", 1), (Texts{"1", "3", "8"}));
        QCOMPARE(TestDatabase::Rows("SELECT type, COUNT(*) FROM conf_line GROUP BY type", 2), Texts{"0|5"});
    }

    // A save of lines that name what is not there asks once, naming them, before anything is
    // written; a save of sound lines asks nothing.
    void aSaveWithProblemsAsksFirst()
    {
        QVERIFY(FillTables());
        QVERIFY(TestDatabase::Run({"UPDATE conf_trunk_match SET priority = 3 WHERE priority = 7"}));
        QVERIFY(Load());
        MessageRecorder messages;
        Window window;
        QVERIFY(window.Exposed());
        window.Click("btnLine");
        // Sound lines: no count under the page, and F8 goes nowhere.
        QVERIFY(!window.Find("btnNextProblem")->isVisible());
        auto& extens = *window.Find<CGridExten>("gridExten");
        extens.setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QCOMPARE(QApplication::focusWidget()->parentWidget(), &extens);
        QVERIFY(EditValue(extens, extens.FindById(8003), QStringLiteral("new")));
        window.Click("btnSave");
        QCOMPARE(messages.Texts(), Texts{"线路配置信息保存成功"});

        // SIP account 5, which trunk item 3 uses: asked about, and deleted.
        window.Command("editSipAccountId", QStringLiteral("5"), "btnDelSipAccount");
        messages.Clear();
        messages.QueueAnswer(MsgAnswer::Cancel);
        window.Click("btnSave");
        QCOMPARE(messages.Messages().size(), std::size_t(1));
        const UserMessage& question = messages.Messages().front();
        QCOMPARE(question.caption, std::string("保存线路配置"));
        QVERIFY(question.buttons == MsgButtons::SaveCancel);
        QVERIFY2(question.text.rfind("线路配置有 1 处问题：\r\n中继项 3：SIP账户 5 不存在\r\n", 0) == 0,
                 question.text.c_str());
        QCOMPARE(TestDatabase::Rows("SELECT id FROM conf_sip_account ORDER BY id", 1), (Texts{"1", "5"}));

        messages.Clear();
        window.Click("btnSave");
        QCOMPARE(messages.TextsPastProblems(), Texts{"线路配置信息保存成功"});
        QCOMPARE(messages.Messages().size(), std::size_t(2));
        QCOMPARE(TestDatabase::Rows("SELECT id FROM conf_sip_account ORDER BY id", 1), Texts{"1"});
    }

    // A field that breaks a rule is marked with its words as it is loaded and as it is edited;
    // the line under the page counts them; F8, or a click on that line, goes from problem to
    // problem, round at the end; undoing the edit takes its mark away.
    void problemsMarkedWhereTheyAre()
    {
        QVERIFY(FillTables());
        QVERIFY(Load());
        MessageRecorder messages;
        Window window;
        QVERIFY(window.Exposed());
        window.Click("btnLine");
        auto& items = *window.Find<CGridTrunkItem>("gridTrunkItem");
        auto& matches = *window.Find<CGridTrunkMatch>("gridTrunkMatch");
        // Fields shown under a record: node, board, span, SIP account; prefix, caller, item, priority.
        const auto accountOf = [&items](int item) { return items.FindById(item)->GetSubItem(3); };
        CPropertyGridProperty* priority = matches.GetProperty(2)->GetSubItem(3);
        QCOMPARE(priority->GetProblem(), QStringLiteral("中继匹配第 3 条：优先级 7 不是 1、2、3、4 之一"));
        QCOMPARE(matches.GetProperty(1)->GetSubItem(3)->GetProblem(), QString());
        QCOMPARE(accountOf(3)->GetProblem(), QString());
        auto* view = matches.findChild<QAbstractItemView*>();
        QVERIFY(view);
        const QModelIndex group = view->model()->index(2, 0);
        QCOMPARE(view->model()->index(3, 1, group).data(Qt::ToolTipRole).toString(), priority->GetProblem());

        // SIP account 5, which trunk item 3 uses: asked about, and deleted.
        window.Command("editSipAccountId", QStringLiteral("5"), "btnDelSipAccount");
        QCOMPARE(messages.Messages().size(), std::size_t(1));
        messages.Clear();
        QCOMPARE(accountOf(3)->GetProblem(), QStringLiteral("中继项 3：SIP账户 5 不存在"));
        auto* count = window.Find<QPushButton>("btnNextProblem");
        QVERIFY(count->isVisible());
        QCOMPARE(count->text(), QStringLiteral("2 处问题（F8 转到下一处）"));

        window.Find("editFirstExten")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QCOMPARE(QApplication::focusWidget()->parentWidget(), &items);
        QCOMPARE(items.GetCurSel(), accountOf(3));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QCOMPARE(matches.GetCurSel(), priority);
        QTest::mouseClick(count, Qt::LeftButton);
        QCOMPARE(items.GetCurSel(), accountOf(3));
        QCOMPARE(QApplication::focusWidget()->parentWidget(), &items);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(accountOf(3)->GetProblem(), QString());
        QCOMPARE(count->text(), QStringLiteral("1 处问题（F8 转到下一处）"));
        QVERIFY(messages.Messages().empty());
    }

    // Find shows only the records with problems of the list it filters, with its text or alone;
    // the choice is offered on the lines page only.
    void findShowsOnlyTheRecordsWithProblems()
    {
        QVERIFY(FillTables());
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_trunk_match VALUES (9, '0755', '', 7, 2)",
                                   "INSERT INTO conf_trunk_match VALUES (10, '021', '', 7, 1)"}));
        QVERIFY(Load());
        MessageRecorder messages;
        Window window;
        QVERIFY(window.Exposed());
        window.Click("btnSys");
        window.Trigger("actionFind");
        auto* problemsOnly = window.Find<QCheckBox>("checkFindProblems");
        QVERIFY(!problemsOnly->isVisible());

        window.Click("btnLine");
        auto& matches = *window.Find<CGridTrunkMatch>("gridTrunkMatch");
        matches.setFocus();
        window.Trigger("actionFind");
        QVERIFY(problemsOnly->isVisible());
        const auto shown = [&matches] {
            QStringList names;
            auto* view = matches.findChild<QAbstractItemView*>();
            for (int row = 0; row < matches.GetPropertyCount(); ++row) {
                if (!qobject_cast<QTreeView*>(view)->isRowHidden(row, {}))
                    names << matches.GetProperty(row)->GetName();
            }
            return names;
        };
        QCOMPARE(shown().size(), matches.GetPropertyCount());
        problemsOnly->setFocus();
        QTest::keyClick(problemsOnly, Qt::Key_Return);
        QVERIFY(problemsOnly->isChecked());
        // Rule 3 has priority 7; rules 9 and 10 name trunk item 7, which is not there.
        QCOMPARE(shown(), (QStringList{QStringLiteral("中继匹配3"), QStringLiteral("中继匹配9"),
                                       QStringLiteral("中继匹配10")}));
        // Rule 2's caller is 021 too, but it names an item that is there.
        QTest::keyClicks(window.Find<QLineEdit>("editFind"), QStringLiteral("021"));
        QCOMPARE(shown(), QStringList{QStringLiteral("中继匹配10")});
        QCOMPARE(window.Find<QLabel>("labelFindCount")->text(),
                 QStringLiteral("1 / %1").arg(matches.GetPropertyCount()));
        QTest::keyClick(problemsOnly, Qt::Key_Space);
        QCOMPARE(shown(), (QStringList{QStringLiteral("中继匹配2"), QStringLiteral("中继匹配10")}));
        QVERIFY(messages.Messages().empty());
    }

    // Deleting a record that others name asks once, naming them, 否 the default; by its ID or
    // by 删除所选. Undo brings it back.
    void deletingWhatOthersUseAsks()
    {
        QVERIFY(FillTables());
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_trunk_item VALUES (7, -1, -1, -1, 5)"}));
        QVERIFY(Load());
        MessageRecorder messages;
        Window window;
        QVERIFY(window.Exposed());
        window.Click("btnLine");
        auto& accounts = *window.Find<CGridSipAccount>("gridSipAccount");
        auto& items = *window.Find<CGridTrunkItem>("gridTrunkItem");

        messages.QueueAnswer(MsgAnswer::No);
        window.Command("editSipAccountId", QStringLiteral("5"), "btnDelSipAccount");
        QCOMPARE(messages.Texts(),
                 Texts{"中继项 3、7 使用 SIP账户 "
                       "5\r\n删除后它们指向不存在的记录，按它们呼出的呼叫会失败。仍要删除吗？"});
        QVERIFY(messages.Messages().front().buttons == MsgButtons::YesNo);
        QVERIFY(accounts.FindById(5));

        // An item nothing names goes without a question; one a rule names does not.
        messages.Clear();
        window.Command("editTrunkItemId", QStringLiteral("7"), "btnDelTrunkItem");
        QVERIFY(messages.Messages().empty());
        QVERIFY(!items.FindById(7));
        messages.QueueAnswer(MsgAnswer::No);
        window.Command("editTrunkItemId", QStringLiteral("3"), "btnDelTrunkItem");
        QCOMPARE(messages.Messages().size(), std::size_t(1));
        QVERIFY2(messages.Texts().front().rfind("中继匹配第 2 条、第 3 条 使用 中继项 3\r\n", 0) == 0,
                 messages.Texts().front().c_str());
        QVERIFY(items.FindById(3));

        // 删除所选 of both accounts: one question, naming what uses account 5 only.
        messages.Clear();
        accounts.setFocus();
        accounts.SelectAllRows();
        messages.QueueAnswer(MsgAnswer::No);
        window.Trigger("actionDeleteSelected");
        QCOMPARE(messages.Messages().size(), std::size_t(1));
        const std::string question = messages.Texts().front();
        QVERIFY2(question.rfind("删除所选的 2 条SIP账户记录吗？\r\n中继项 3 使用 SIP账户 5\r\n", 0) == 0,
                 question.c_str());
        QVERIFY(messages.Messages().front().buttons == MsgButtons::YesNo);
        QCOMPARE(accounts.GetPropertyCount(), 2);
        window.Trigger("actionDeleteSelected");
        QCOMPARE(accounts.GetPropertyCount(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(accounts.GetPropertyCount(), 2);
    }

    void linesEditsWaitForASaveOnTheirOwnGroup()
    {
        QVERIFY(FillTables());
        QVERIFY(Load());
        MessageRecorder messages;
        Window window;
        QVERIFY(window.Exposed());
        window.Click("btnLine");
        window.Command("editSipAccountId", QStringLiteral("1"), "btnDelSipAccount");
        window.Click("btnSys");
        window.Click("btnSave");
        // The middleware page is as loaded: nothing of it to write, and nothing of the lines.
        QCOMPARE(messages.Texts(), Texts{"没有需要保存的修改"});
        QCOMPARE(TestDatabase::Rows("SELECT id FROM conf_sip_account", 1), (Texts{"1", "5"}));
        window.Click("btnLine");
        QCOMPARE(Captions(*window.Find<CGridSipAccount>("gridSipAccount")),
                 QStringList{QStringLiteral("SIP账户5")});
        messages.Clear();
        window.Click("btnSave");
        QCOMPARE(messages.TextsPastProblems(), Texts{"线路配置信息保存成功"});
        QCOMPARE(TestDatabase::Rows("SELECT id FROM conf_sip_account", 1), Texts{"5"});
    }

    void enterAndEscapeOnTheLinesPageKeepTheWindow()
    {
        MessageRecorder messages;
        Window window;
        QVERIFY(window.Exposed());
        window.Click("btnLine");
        // Enter in a box of a form adds what it names (the page's own test); Escape anywhere,
        // and Enter in a list, leave the window as it is.
        for (const char* name : {"editFirstExten", "editExtenCount", "editSipAccountId", "gridSipAccount"}) {
            QWidget* control = window.Find(name);
            control->setFocus();
            const bool list = qobject_cast<CGridSipAccount*>(control) != nullptr;
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                if (list || key == Qt::Key_Escape)
                    QTest::keyClick(QApplication::focusWidget(), key);
            }
        }
        QVERIFY(window.dialog.isVisible());
        QCOMPARE(window.dialog.CurrentGroup(), 3);
        QVERIFY(messages.Messages().empty());
        QCOMPARE(window.Find<CGridSipAccount>("gridSipAccount")->GetPropertyCount(), 0);
    }
};

QTEST_MAIN(TestLinesGroup)
#include "tst_linesgroup.moc"
