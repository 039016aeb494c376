// The property-grid control on its own, inside a page as the lines page holds it: rows and
// groups in the order added, finding by item data, removal, header and description area,
// option rows that refuse typing, the room of a typed value, and the keyboard of an edit.
#include "controls/CPropertyGridCtrl.h"
#include "controls/CPropertyGridProperty.h"
#include "controls/CPropertyGridView.h"
#include "pages/CCfgDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

namespace {

using Property = CPropertyGridProperty;

/// A page with a field before and after the grid, as the lines page places its grids.
class HostPage : public CCfgDialog
{
public:
    // The fields before and after the grid give it neighbours, so the Tab tests can check that
    // focus leaves the grid in both directions and lands on the next control.
    QLineEdit* before;
    CPropertyGridCtrl* grid;
    QLineEdit* after;

    explicit HostPage(QWidget* parent) : CCfgDialog(300, parent)
    {
        before = new QLineEdit;
        before->setObjectName(QStringLiteral("editBefore"));
        // The grid has a fixed height of 300, so its size stays the same whatever the layout does.
        // The description-area checks compare heights against that space.
        grid = new CPropertyGridCtrl;
        grid->setObjectName(QStringLiteral("grid"));
        grid->setFixedHeight(300);
        after = new QLineEdit;
        after->setObjectName(QStringLiteral("editAfter"));
        auto* layout = new QVBoxLayout(Form());
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        // OnInitDialog runs only after all three widgets are in the layout on Form(), so it sees
        // the page as it will be shown.
        OnInitDialog();
    }

    // Both overrides are empty because the page holds no configuration; it exists only to host the
    // grid the way a real page does.
    void UpdateCfg(CCfgData&) override {}
    void ShowCfg(const CCfgData&) override {}
};

/// A window with a default button that Enter would press and that Escape would close.
struct Window
{
    // The dialog owns the OK button and the page through Qt parenting, so destroying the Window in
    // cleanup also destroys the grid and everything it holds.
    QDialog dialog;
    QPushButton* ok;
    HostPage* page;
    // Counts clicks on OK. A test that expects zero proves that Enter never reached the default
    // button.
    int accepted = 0;

    Window()
    {
        dialog.resize(640, 480);
        ok = new QPushButton(QStringLiteral("OK"), &dialog);
        // A QDialog presses its default button on Enter and rejects, hiding itself, on Escape.
        // These are the two escapes the key tests must rule out.
        ok->setDefault(true);
        ok->setGeometry(10, 440, 80, 30);
        // The lambda captures this. That is sound only because the dialog is a member and dies
        // with the Window.
        QObject::connect(ok, &QPushButton::clicked, &dialog, [this] { ++accepted; });
        // The page is not in a layout, so its geometry is set by hand inside the dialog, above the
        // OK button.
        page = new HostPage(&dialog);
        page->setGeometry(10, 10, 620, 420);
        page->show();
    }

    // Returns false if the dialog does not become the active window in time. Key events would then
    // go nowhere, so init fails the test at once.
    bool Show()
    {
        dialog.show();
        dialog.activateWindow();
        return QTest::qWaitForWindowActive(&dialog);
    }

    CPropertyGridCtrl& Grid() const { return *page->grid; }
    // Finds the grid's inner view by object name. The other lookups below use the same approach
    // and return null if no child has that name.
    QTreeView* Tree() const { return page->grid->findChild<QTreeView*>(QStringLiteral("propertyTree")); }
    QLabel* Label(const char* name) const
    {
        return page->grid->findChild<QLabel*>(QString::fromLatin1(name));
    }
    QWidget* Description() const
    {
        return page->grid->findChild<QWidget*>(QStringLiteral("propertyDescriptionArea"));
    }
};

// Every sub-row gets the value "<name> value", no description, and the same item data as its
// group. For example, Group("G", 2, {"a", "b"}) gives rows a and b, both with data 2. Ownership
// passes to the grid when the result is added.
std::unique_ptr<Property> Group(const QString& caption, qint64 data, const QStringList& names)
{
    auto group = Property::NewGroup(caption, data);
    for (const QString& name : names)
        group->AddSubItem(Property::NewValue(name, name + QStringLiteral(" value"), {}, data));
    return group;
}

// Returns the pointer the grid hands back for the row it now owns. The pointer is only meaningful
// until that row is deleted.
Property* AddValue(CPropertyGridCtrl& grid, const QString& name, const QString& value, qint64 data = 0)
{
    return grid.AddProperty(Property::NewValue(name, value, {}, data));
}

/// The captions and names of the rows the tree shows, from the top, as a user sees them.
QStringList ShownRows(QTreeView* tree)
{
    // indexBelow steps over children of collapsed groups and over hidden rows, so the list holds
    // exactly what is visible. For an empty model the first index is invalid, and the list is
    // empty.
    QStringList shown;
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
        shown << index.data().toString();
    return shown;
}

/// Types `text` a character at a time, as a keyboard or an input method delivers it.
void Type(QWidget* widget, const QString& text)
{
    // Each key event carries only text (Key_unknown), so the editor reacts to the characters
    // alone. For "a😀b": i = 0 sends "a"; i = 1 sees a high surrogate and sends both halves
    // together; i then moves to 3 and sends "b". The emoji is never split.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

// Asks the grid's own view whether an editor is open. The tree passed in must be a
// CPropertyGridView.
bool Editing(QTreeView* tree)
{
    return qobject_cast<CPropertyGridView*>(tree)->IsEditing();
}

// The application-wide focus widget lets tests follow focus into the editors the grid creates for
// itself.
QWidget* Focused()
{
    return QApplication::focusWidget();
}

} // namespace

// Each private slot is one test. init and cleanup wrap every test function, and every data row, so
// each starts with an empty grid in a freshly shown window.
class TestPropertyGrid : public QObject
{
    Q_OBJECT

    std::unique_ptr<Window> m_window;

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<Window>();
        QVERIFY(m_window->Show());
    }
    void cleanup() { m_window.reset(); }

    // Single rows and a batch from AddProperties interleave in call order with no sorting: "9"
    // precedes "1", and "b" precedes "a". Only the five top-level rows count; sub-rows hang under
    // their group.
    void rowsStayInTheOrderAddedAndGroupsShowExpanded()
    {
        CPropertyGridCtrl& grid = m_window->Grid();
        AddValue(grid, QStringLiteral("9"), QStringLiteral("x"));
        grid.AddProperty(Group(QStringLiteral("Group 5"), 5, {QStringLiteral("b"), QStringLiteral("a")}));
        std::vector<std::unique_ptr<Property>> more;
        more.push_back(Property::NewValue(QStringLiteral("1"), {}, {}, 1));
        more.push_back(Group(QStringLiteral("Group 2"), 2, {QStringLiteral("c")}));
        grid.AddProperties(std::move(more));
        AddValue(grid, QStringLiteral("0"), {});

        QCOMPARE(grid.GetPropertyCount(), 5);
        QCOMPARE(grid.GetProperty(1)->GetName(), QStringLiteral("Group 5"));
        // GetSubItem counts from zero in insertion order, so index 1 of Group 5 is "a", the second
        // one added.
        QCOMPARE(grid.GetProperty(1)->GetSubItem(1)->GetName(), QStringLiteral("a"));
        QCOMPARE(grid.GetProperty(1)->GetSubItem(1)->GetParent(), grid.GetProperty(1));
        QCOMPARE(ShownRows(m_window->Tree()),
                 (QStringList{QStringLiteral("9"), QStringLiteral("Group 5"), QStringLiteral("b"),
                              QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("Group 2"),
                              QStringLiteral("c"), QStringLiteral("0")}));
        // A value shows beside its name.
        const QModelIndex first = m_window->Tree()->model()->index(0, 1);
        QCOMPARE(first.data().toString(), QStringLiteral("x"));
    }

    // The group is current and expanded, so Left collapses it to its caption and Right opens it
    // again. After that there are 4 visible rows: G, a, b, after.
    void groupsCollapseAndExpandByKeyboardAndMouse()
    {
        CPropertyGridCtrl& grid = m_window->Grid();
        Property* group =
            grid.AddProperty(Group(QStringLiteral("G"), 1, {QStringLiteral("a"), QStringLiteral("b")}));
        AddValue(grid, QStringLiteral("after"), {});
        QTreeView* tree = m_window->Tree();
        // Focus goes to the grid before the selection is set, so the following key clicks reach a
        // tree whose current row is the group.
        grid.setFocus();
        grid.SetCurSel(group);
        QTest::keyClick(tree, Qt::Key_Left);
        QCOMPARE(ShownRows(tree), (QStringList{QStringLiteral("G"), QStringLiteral("after")}));
        QTest::keyClick(tree, Qt::Key_Right);
        QCOMPARE(ShownRows(tree).size(), 4);
        const QRect caption = tree->visualRect(tree->model()->index(0, 0));
        // A double click is a click and then a second press that makes it double.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, caption.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, caption.center());
        // The click and double click on the caption toggle the group, closing it back to G and
        // after.
        QCOMPARE(ShownRows(tree).size(), 2);
        // The caption is no value: nothing opens an editor on it.
        QVERIFY(!grid.EditItem(group));
        QVERIFY(!Editing(tree));
    }

    // Rows put in many places at once land before the rows they name, findable; what the
    // user had (the current row, the selection, the rows a filter hides, an expanded group)
    // stays as it was, and the new rows show.
    void rowsInsertedInManyPlacesKeepTheViewAsItWas()
    {
        CPropertyGridCtrl& grid = m_window->Grid();
        // Multi-select lets the Ctrl+click below add a row to the selection instead of replacing
        // it.
        grid.EnableMultiSelect();
        for (int data : {10, 20, 30, 40})
            AddValue(grid, QString::number(data), QStringLiteral("v"), data);
        grid.AddProperty(Group(QStringLiteral("G50"), 50, {QStringLiteral("a")}));
        // Filter returns how many rows match. "0" matches 10, 20, 30, 40 and G50, which makes 5;
        // "G" matches only G50. The empty filter then shows everything again.
        QCOMPARE(grid.Filter(QStringLiteral("0"), false), 5);
        QCOMPARE(grid.Filter(QStringLiteral("G"), false), 1);
        grid.Filter(QString(), false);
        m_window->Tree()->setRowHidden(1, {}, true); // 20, as a filter hides it
        grid.SetCurSel(grid.GetProperty(2));         // 30
        // Model row 3 is "40". Ctrl+click adds it to the selection that already holds 30 and makes
        // it the current row.
        QTest::mouseClick(m_window->Tree()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          m_window->Tree()->visualRect(m_window->Tree()->model()->index(3, 0)).center());
        QCOMPARE(grid.GetSelectedRows().size(), std::size_t(2));
        QCOMPARE(grid.GetCurSel()->GetName(), QStringLiteral("40"));

        // Each pair holds a position among the rows as they were before any insertion, and the
        // rows to put ahead of it. The position equal to the row count (5) appends.
        std::vector<std::pair<int, std::vector<std::unique_ptr<Property>>>> places;
        const auto place = [&places](int before, std::initializer_list<int> data) {
            places.emplace_back(before, std::vector<std::unique_ptr<Property>>());
            for (int each : data)
                places.back().second.push_back(Property::NewValue(QString::number(each), {}, {}, each));
        };
        place(0, {5});
        // Position 2 was "30", so 25 and 26 land between 20 and 30, not after 10.
        place(2, {25, 26});
        place(5, {60});
        grid.InsertScattered(std::move(places));

        QStringList names;
        for (int row = 0; row < grid.GetPropertyCount(); ++row)
            names << grid.GetProperty(row)->GetName();
        QCOMPARE(names, (QStringList{QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"),
                                     QStringLiteral("25"), QStringLiteral("26"), QStringLiteral("30"),
                                     QStringLiteral("40"), QStringLiteral("G50"), QStringLiteral("60")}));
        // Row 20 stays hidden even though its model row moved from 1 to 2. G50 stays expanded with
        // its sub-row.
        QCOMPARE(ShownRows(m_window->Tree()),
                 (QStringList{QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("25"),
                              QStringLiteral("26"), QStringLiteral("30"), QStringLiteral("40"),
                              QStringLiteral("G50"), QStringLiteral("a"), QStringLiteral("60")}));
        QCOMPARE(grid.GetCurSel()->GetName(), QStringLiteral("40"));
        std::vector<Property*> selected = grid.GetSelectedRows();
        QCOMPARE(selected.size(), std::size_t(2));
        QCOMPARE(selected[0]->GetName(), QStringLiteral("30"));
        QCOMPARE(selected[1]->GetName(), QStringLiteral("40"));
        // The search finds rows at their final positions: 26 was inserted at index 4, and 40 was
        // pushed from 3 to 6.
        QCOMPARE(grid.FindItemByData(26), grid.GetProperty(4));
        QCOMPARE(grid.FindItemByData(40), grid.GetProperty(6));
    }

    // The item data repeats on purpose (5 twice, then three times), so the check is that the
    // search is top-down rather than by insertion time.
    void findingByItemDataGivesTheFirstFromTheTop()
    {
        CPropertyGridCtrl& grid = m_window->Grid();
        Property* first = AddValue(grid, QStringLiteral("a"), {}, 5);
        Property* other = AddValue(grid, QStringLiteral("b"), {}, 7);
        Property* second = AddValue(grid, QStringLiteral("c"), {}, 5);
        Property* group = grid.AddProperty(Group(QStringLiteral("g"), 9, {QStringLiteral("x")}));
        QCOMPARE(grid.FindItemByData(5), first);
        QCOMPARE(grid.FindItemByData(7), other);
        // The group and its sub-row "x" both carry 9. The group is higher, so the group is found.
        QCOMPARE(grid.FindItemByData(9), group);
        QCOMPARE(grid.FindItemByData(6), nullptr);

        grid.DeleteProperty(first);
        QCOMPARE(grid.FindItemByData(5), second);
        // The new row with 5 goes to the bottom, so the earlier "c" still wins.
        Property* third = AddValue(grid, QStringLiteral("d"), {}, 5);
        QCOMPARE(grid.FindItemByData(5), second);
        grid.DeleteProperty(second);
        QCOMPARE(grid.FindItemByData(5), third);
        grid.DeleteProperty(third);
        QCOMPARE(grid.FindItemByData(5), nullptr);
        QCOMPARE(grid.FindItemByData(7), other);
    }

    void removingAGroupTakesItsSubRowsAndLeavesNoSelection()
    {
        CPropertyGridCtrl& grid = m_window->Grid();
        AddValue(grid, QStringLiteral("top"), {}, 1);
        Property* group =
            grid.AddProperty(Group(QStringLiteral("G"), 2, {QStringLiteral("a"), QStringLiteral("b")}));
        grid.AddProperty(Group(QStringLiteral("H"), 3, {QStringLiteral("c")}));
        // The current row is a sub-row of the group about to go, to check that deleting the parent
        // clears the selection too.
        grid.SetCurSel(group->GetSubItem(1));
        QCOMPARE(grid.GetCurSel(), group->GetSubItem(1));

        grid.DeleteProperty(group);
        QCOMPARE(grid.GetPropertyCount(), 2);
        QCOMPARE(grid.GetProperty(1)->GetName(), QStringLiteral("H"));
        QCOMPARE(ShownRows(m_window->Tree()),
                 (QStringList{QStringLiteral("top"), QStringLiteral("H"), QStringLiteral("c")}));
        QCOMPARE(grid.GetCurSel(), nullptr);
        // The group and both of its sub-rows carried data 2, so nothing with 2 is left.
        QCOMPARE(grid.FindItemByData(2), nullptr);
        QCOMPARE(grid.FindItemByData(3), grid.GetProperty(1));

        // Rows after a removed one keep working: edited, selected, removed in turn.
        Property* h = grid.GetProperty(1);
        grid.SetCurSel(h->GetSubItem(0));
        h->GetSubItem(0)->SetValue(QStringLiteral("changed"));
        // The child index (0, 1) under top-level row 1 is the value cell of H's only sub-row. It
        // must show the new value at once.
        QCOMPARE(
            m_window->Tree()->model()->index(0, 1, m_window->Tree()->model()->index(1, 0)).data().toString(),
            QStringLiteral("changed"));
        grid.DeleteProperty(h);
        grid.DeleteProperty(grid.GetProperty(0));
        QCOMPARE(grid.GetPropertyCount(), 0);
        // With every row deleted, the walk starts from an invalid index and yields an empty list.
        QVERIFY(ShownRows(m_window->Tree()).isEmpty());
    }

    void headerRowOnAndOff()
    {
        CPropertyGridCtrl& grid = m_window->Grid();
        QHeaderView* header = m_window->Tree()->header();
        // The two strings become the captions of the name and value columns. The later call passes
        // only false and leaves the captions at their defaults.
        grid.EnableHeaderCtrl(true, QStringLiteral("分机号"), QStringLiteral("接入密码"));
        QVERIFY(header->isVisible());
        QCOMPARE(header->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("分机号"));
        QCOMPARE(header->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("接入密码"));
        grid.EnableHeaderCtrl(false);
        QVERIFY(!header->isVisible());
        // The first row then starts at the top of the grid.
        AddValue(grid, QStringLiteral("a"), {});
        QCOMPARE(m_window->Tree()->visualRect(m_window->Tree()->model()->index(0, 0)).top(), 0);
    }

    void theNameColumnKeepsItsShareOfTheWidth_data()
    {
        // The name column should take a third or a quarter of the viewport width, using integer
        // division.
        QTest::addColumn<int>("divisor");
        QTest::newRow("a third") << 3;
        QTest::newRow("a quarter") << 4;
    }

    void theNameColumnKeepsItsShareOfTheWidth()
    {
        QFETCH(int, divisor);
        CPropertyGridCtrl& grid = m_window->Grid();
        QTreeView* tree = m_window->Tree();
        grid.SetNameColumnShare(divisor);
        // For example, a 600-pixel viewport gives 200 for a third and 150 for a quarter.
        QCOMPARE(tree->header()->sectionSize(0), tree->viewport()->width() / divisor);
        grid.setFixedWidth(grid.width() - 90);
        // QTRY_COMPARE is needed because the narrower width reaches the tree through layout and
        // resize events, which arrive only once the event loop runs.
        QTRY_COMPARE(tree->header()->sectionSize(0), tree->viewport()->width() / divisor);
    }

    void theDescriptionAreaShowsTheSelectedRow()
    {
        CPropertyGridCtrl& grid = m_window->Grid();
        auto group = Property::NewGroup(QStringLiteral("中继项2"), 2);
        group->AddSubItem(Property::NewValue(QStringLiteral("设备节点"), QStringLiteral("0"), {}, 2));
        group->AddSubItem(Property::NewValue(QStringLiteral("数字中继口"), QStringLiteral("-1"),
                                             QStringLiteral("SIP中继该值填写-1"), 2));
        Property* added = grid.AddProperty(std::move(group));

        QVERIFY(!m_window->Description()->isVisible());
        // With 2 passed, the area must be at least two line spacings of its label tall and under
        // four.
        grid.EnableDescriptionArea(true, 2);
        QVERIFY(m_window->Description()->isVisible());
        const int line = m_window->Label("propertyDescription")->fontMetrics().lineSpacing();
        QVERIFY(m_window->Description()->height() >= 2 * line);
        QVERIFY(m_window->Description()->height() < 4 * line);
        // Below the rows, inside the grid.
        QVERIFY(m_window->Description()->geometry().top() >= m_window->Tree()->geometry().bottom());

        // Sub-row 1 has a description. Sub-row 0 has none, so its name shows beside an empty
        // description rather than keeping the previous text.
        grid.SetCurSel(added->GetSubItem(1));
        QCOMPARE(m_window->Label("propertyDescription")->text(), QStringLiteral("SIP中继该值填写-1"));
        QCOMPARE(m_window->Label("propertyDescriptionName")->text(), QStringLiteral("数字中继口"));
        grid.SetCurSel(added->GetSubItem(0));
        QCOMPARE(m_window->Label("propertyDescription")->text(), QString());
        QCOMPARE(m_window->Label("propertyDescriptionName")->text(), QStringLiteral("设备节点"));
        // The keyboard moves the selection, and the description with it.
        m_window->Tree()->setFocus();
        QTest::keyClick(m_window->Tree(), Qt::Key_Down);
        QCOMPARE(m_window->Label("propertyDescription")->text(), QStringLiteral("SIP中继该值填写-1"));
        // With its rows gone, it describes nothing, however they went.
        grid.DeleteProperties({added});
        QCOMPARE(m_window->Label("propertyDescriptionName")->text(), QString());
        QCOMPARE(m_window->Label("propertyDescription")->text(), QString());
        Property* last = grid.AddProperty(Group(QStringLiteral("中继匹配1"), 1, {QStringLiteral("字冠")}));
        grid.SetCurSel(last->GetSubItem(0));
        QCOMPARE(m_window->Label("propertyDescriptionName")->text(), QStringLiteral("字冠"));
        grid.DeleteProperty(last);
        QCOMPARE(m_window->Label("propertyDescriptionName")->text(), QString());

        // The flag alone switches the area; passing the same 2 with false hides it.
        grid.EnableDescriptionArea(false, 2);
        QVERIFY(!m_window->Description()->isVisible());
    }

    // The grid shows that it has the focus: a frame round its rows, gone with the focus.
    void focusShows()
    {
        CPropertyGridCtrl& grid = m_window->Grid();
        grid.AddProperty(Property::NewValue(QStringLiteral("名称"), QStringLiteral("值"), {}, 1));
        // TabFocusReason is the focus reason a Tab key gives. The grid's frame must show for
        // keyboard focus.
        m_window->Tree()->setFocus(Qt::TabFocusReason);
        QVERIFY(m_window->Tree()->hasFocus());
        const QImage focused = m_window->Tree()->viewport()->grab().toImage();
        m_window->ok->setFocus(Qt::TabFocusReason);
        const QImage away = m_window->Tree()->viewport()->grab().toImage();
        // The sample is one pixel in from the left edge, half-way down the viewport. The frame
        // colour is the palette's highlight colour while the tree has focus.
        const QPoint edge(1, focused.height() / 2);
        QCOMPARE(focused.pixelColor(edge), m_window->Tree()->palette().color(QPalette::Highlight));
        QVERIFY(away.pixelColor(edge) != focused.pixelColor(edge));
    }

    void optionRowsAreEditedOnlyByChoosing()
    {
        CPropertyGridCtrl& grid = m_window->Grid();
        auto row = Property::NewValue(QStringLiteral("是否注册"), QStringLiteral("true"), {}, 1);
        row->AddOption(QStringLiteral("true"));
        row->AddOption(QStringLiteral("false"));
        Property* reg = grid.AddProperty(std::move(row));

        // The editor for a row with options is a combo box that cannot be typed into. It lists the
        // options in the order added and starts at the current value.
        QVERIFY(grid.EditItem(reg));
        auto* choice = qobject_cast<QComboBox*>(Focused());
        QVERIFY(choice);
        QVERIFY(!choice->isEditable());
        QCOMPARE(choice->count(), 2);
        QCOMPARE(choice->itemText(0), QStringLiteral("true"));
        QCOMPARE(choice->itemText(1), QStringLiteral("false"));
        QCOMPARE(choice->currentText(), QStringLiteral("true"));
        // None of these keys begins an option, so the combo box's keyboard search leaves "true"
        // current, and Return commits "true".
        QTest::keyClicks(choice, QStringLiteral("xyz1"));
        QTest::keyClick(choice, Qt::Key_Return);
        QCOMPARE(reg->GetValue(), QStringLiteral("true"));

        // Choosing from the list is the whole edit.
        QVERIFY(grid.EditItem(reg));
        choice = qobject_cast<QComboBox*>(Focused());
        QVERIFY(choice);
        // Setting the index and emitting activated imitates a user pick. activated alone must
        // store the value and close the editor, without any Return.
        choice->setCurrentIndex(1);
        Q_EMIT choice->activated(1);
        QCOMPARE(reg->GetValue(), QStringLiteral("false"));
        QVERIFY(!Editing(m_window->Tree()));

        // Typing on the row opens the list; the letters still cannot make a value of their own.
        grid.SetCurSel(reg);
        m_window->Tree()->setFocus();
        // The first letter opens the option editor on the current row. No option begins with any
        // of these letters, so "false" stays current.
        for (char letter : {'m', 'a', 'y', 'b', 'e'})
            QTest::keyClick(Focused(), letter);
        auto* open = qobject_cast<QComboBox*>(Focused());
        QVERIFY(open);
        QTest::keyClick(open, Qt::Key_Return);
        QCOMPARE(reg->GetValue(), QStringLiteral("false"));
        QVERIFY(!Editing(m_window->Tree()));
    }

    void aValueOutsideTheOptionsStaysUntilOneIsChosen()
    {
        CPropertyGridCtrl& grid = m_window->Grid();
        // The value 7 is not among the options, so the editor cannot select it.
        auto row = Property::NewValue(QStringLiteral("优先级"), QStringLiteral("7"), {}, 1);
        for (const char* option : {"1", "2", "3", "4"})
            row->AddOption(QString::fromLatin1(option));
        Property* priority = grid.AddProperty(std::move(row));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            QVERIFY(grid.EditItem(priority));
            auto* choice = qobject_cast<QComboBox*>(Focused());
            QVERIFY(choice);
            // No option is selected (index -1), and the existing value shows only as placeholder
            // text. Return and Escape therefore leave 7 in place.
            QCOMPARE(choice->currentIndex(), -1);
            QCOMPARE(choice->placeholderText(), QStringLiteral("7"));
            QTest::keyClick(choice, key);
            QCOMPARE(priority->GetValue(), QStringLiteral("7"));
        }
        QVERIFY(grid.EditItem(priority));
        auto* choice = qobject_cast<QComboBox*>(Focused());
        choice->setCurrentIndex(1);
        // Key_Enter is the keypad key. It commits the chosen option just as Return does.
        QTest::keyClick(choice, Qt::Key_Enter);
        QCOMPARE(priority->GetValue(), QStringLiteral("2"));
    }

    void enterTakesAndEscapeAbandonsAnEditWithoutReachingThePage_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("taken");
        // Return and Enter commit the typed text; Escape keeps the old value.
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    }

    void enterTakesAndEscapeAbandonsAnEditWithoutReachingThePage()
    {
        QFETCH(int, key);
        QFETCH(bool, taken);
        CPropertyGridCtrl& grid = m_window->Grid();
        Property* row = AddValue(grid, QStringLiteral("密码"), QStringLiteral("old"));
        AddValue(grid, QStringLiteral("next"), QStringLiteral("n"));
        QVERIFY(grid.EditItem(row));
        auto* edit = qobject_cast<QLineEdit*>(Focused());
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("old"));
        // Selecting all first makes the typed text replace "old" rather than add to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("new text"));
        QTest::keyClick(edit, Qt::Key(key));

        QCOMPARE(row->GetValue(), taken ? QStringLiteral("new text") : QStringLiteral("old"));
        QVERIFY(!Editing(m_window->Tree()));
        // After the key, focus goes back to the tree and the edited row stays current, so the user
        // can go on from the same place.
        QCOMPARE(Focused(), m_window->Tree());
        QCOMPARE(grid.GetCurSel(), row);
        // Neither the window's default button nor its Escape saw the key.
        QCOMPARE(m_window->accepted, 0);
        // Escape reaching the dialog would reject it and hide it, so a visible dialog proves the
        // grid took the key.
        QVERIFY(m_window->dialog.isVisible());
        // And the key without an edit open does nothing either.
        QTest::keyClick(m_window->Tree(), Qt::Key(key));
        QCOMPARE(row->GetValue(), taken ? QStringLiteral("new text") : QStringLiteral("old"));
        QCOMPARE(m_window->accepted, 0);
        QVERIFY(m_window->dialog.isVisible());
    }

    void typingOnARowStartsItsEditWhicheverCellIsCurrent()
    {
        CPropertyGridCtrl& grid = m_window->Grid();
        Property* row = AddValue(grid, QStringLiteral("注册端口"), QStringLiteral("5060"));
        grid.SetCurSel(row);
        // The current cell is the name, yet typing still edits the value.
        QCOMPARE(m_window->Tree()->currentIndex().column(), 0);
        m_window->Tree()->setFocus();
        // Each key goes where the keyboard focus is, as the keyboard sends it.
        for (char digit : {'5', '0', '7', '0'})
            QTest::keyClick(Focused(), digit);
        QVERIFY(qobject_cast<QLineEdit*>(Focused()));
        QTest::keyClick(Focused(), Qt::Key_Return);
        QCOMPARE(row->GetValue(), QStringLiteral("5070"));
        // F2 opens the edit with the value as it is.
        QTest::keyClick(m_window->Tree(), Qt::Key_F2);
        auto* edit = qobject_cast<QLineEdit*>(Focused());
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("5070"));
        QTest::keyClick(edit, Qt::Key_Escape);
        // Ctrl+Space toggles the row's selection and opens no edit: what is typed next is no
        // value.
        grid.EnableMultiSelect();
        const std::size_t selected = grid.GetSelectedRows().size();
        // The first Ctrl+Space flips the row's selection, and the second flips it back. For
        // example, with one row selected the counts expected are 0 and then 1.
        for (const std::size_t toggled : {1 - selected, selected}) {
            QTest::keyClick(m_window->Tree(), Qt::Key_Space, Qt::ControlModifier);
            QVERIFY(!Editing(m_window->Tree()));
            QCOMPARE(grid.GetSelectedRows().size(), toggled);
        }
        // Names cannot be edited.
        QCOMPARE(m_window->Tree()->model()->flags(m_window->Tree()->model()->index(0, 0)) &
                     Qt::ItemIsEditable,
                 Qt::ItemFlags());
    }

    void tabLeavesTheGridForTheNextControl()
    {
        CPropertyGridCtrl& grid = m_window->Grid();
        Property* row = AddValue(grid, QStringLiteral("a"), QStringLiteral("1"));
        AddValue(grid, QStringLiteral("b"), QStringLiteral("2"));
        HostPage& page = *m_window->page;
        page.before->setFocus();
        QTest::keyClick(page.before, Qt::Key_Tab);
        // The grid is a single tab stop. Tab from the field before it lands on the tree, and the
        // next Tab leaves for the field after it rather than stepping through rows.
        QCOMPARE(Focused(), m_window->Tree());
        QTest::keyClick(Focused(), Qt::Key_Tab);
        QCOMPARE(Focused(), page.after);
        QTest::keyClick(Focused(), Qt::Key_Backtab);
        QCOMPARE(Focused(), m_window->Tree());
        QTest::keyClick(Focused(), Qt::Key_Backtab);
        QCOMPARE(Focused(), page.before);

        // From an open edit Tab takes the value and moves on all the same, either way.
        QVERIFY(grid.EditItem(row));
        // The stored value becomes "9", not "19", so the editor opens with its text selected and
        // typing replaces it.
        QTest::keyClicks(Focused(), QStringLiteral("9"));
        QTest::keyClick(Focused(), Qt::Key_Tab);
        QCOMPARE(row->GetValue(), QStringLiteral("9"));
        QCOMPARE(Focused(), page.after);
        QVERIFY(grid.EditItem(row));
        QTest::keyClicks(Focused(), QStringLiteral("8"));
        // Backtab commits just as Tab does, and moves focus to the field before the grid.
        QTest::keyClick(Focused(), Qt::Key_Backtab);
        QCOMPARE(row->GetValue(), QStringLiteral("8"));
        QCOMPARE(Focused(), page.before);
        QVERIFY(!Editing(m_window->Tree()));
    }

    void typingStopsAtTheRoomOfTheValue_data()
    {
        // A value of -1 for bytes or characters means that limit is off, as the "no limit" row
        // shows.
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("characters");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString hundred(100, u'p');
        QTest::newRow("7 bytes, ASCII")
            << 7 << -1 << QStringLiteral("0123456789") << QStringLiteral("0123456");
        // Each of these characters takes 3 bytes in UTF-8. Two use 6 of the 7 bytes, and a third
        // would need 9, so it is refused whole rather than cut.
        QTest::newRow("7 bytes, no half character")
            << 7 << -1 << QStringLiteral("字冠字冠") << QStringLiteral("字冠");
        // The 6 bytes of two characters plus 1 for "a" fill exactly 7, so the next 3-byte
        // character does not fit.
        QTest::newRow("7 bytes, a last byte left")
            << 7 << -1 << QStringLiteral("字冠a字") << QStringLiteral("字冠a");
        QTest::newRow("29 bytes") << 29 << -1 << QString(40, u'x') << QString(29, u'x');
        QTest::newRow("100 characters") << -1 << 100 << hundred + QStringLiteral("qq") << hundred;
        // A characters limit counts characters, not bytes, so 100 characters of 3 bytes each (300
        // bytes) are all kept.
        QTest::newRow("100 characters of 3 bytes") << -1 << 100 << QString(101, u'密') << QString(100, u'密');
        // The emoji is two UTF-16 units but counts as one character. With a limit of 2, "a" and
        // the emoji fill it, and "b" is dropped.
        QTest::newRow("a pair of surrogates is one character")
            << -1 << 2 << QStringLiteral("a😀b") << QStringLiteral("a😀");
        QTest::newRow("no limit") << -1 << -1 << QString(300, u'z') << QString(300, u'z');
    }

    void typingStopsAtTheRoomOfTheValue()
    {
        QFETCH(int, bytes);
        QFETCH(int, characters);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        CPropertyGridCtrl& grid = m_window->Grid();
        auto added = Property::NewValue(QStringLiteral("账户"), {}, {}, 1);
        // Both limits are set on every row, and either can be -1. When both apply, a character
        // must fit both.
        added->SetMaxUtf8Bytes(bytes);
        added->SetMaxCharacters(characters);
        Property* row = grid.AddProperty(std::move(added));
        QVERIFY(grid.EditItem(row));
        auto* edit = qobject_cast<QLineEdit*>(Focused());
        QVERIFY(edit);
        Type(edit, typed);
        QCOMPARE(edit->text(), kept);
        // A paste that would not fit is refused whole.
        edit->insert(QStringLiteral("€"));
        if (bytes < 0 && characters < 0)
            kept += QStringLiteral("€");
        QCOMPARE(edit->text(), kept);
        // Return commits the editor's text as it stands after the limits were applied.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(row->GetValue(), kept);
    }
};

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestPropertyGrid)
#include "tst_propertygrid.moc"
