// The steps of a page's edits, without a window: how many are kept, and what undo and redo
// give back.
#include "config/data/CCfgData.h"
#include "config/document/CCfgEditHistory.h"

#include <QTest>

namespace {

/// A state told apart by one setting.
CCfgData State(int number)
{
    CCfgData state;
    state.CtiAddr = "10.0.0." + std::to_string(number);
    return state;
}

} // namespace

class TestEditHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Up to the limit every step can be undone back to the first state; beyond it the oldest
    // go first.
    void theMostStepsKept_data()
    {
        QTest::addColumn<int>("recorded"); // states after the first
        QTest::addColumn<int>("oldest");   // the state the last undo gives
        const int most = int(CCfgEditHistory::kMostSteps);
        QTest::newRow("as many as kept") << most << 0;
        QTest::newRow("one more") << most + 1 << 1;
    }
    void theMostStepsKept()
    {
        QFETCH(int, recorded);
        QFETCH(int, oldest);
        CCfgEditHistory history;
        history.Reset(State(0));
        for (int number = 1; number <= recorded; ++number)
            QVERIFY(history.Record(State(number)));
        const CCfgData* state = nullptr;
        for (std::size_t step = 0; step < CCfgEditHistory::kMostSteps; ++step) {
            state = history.Undo();
            QVERIFY(state);
        }
        QCOMPARE(state->CtiAddr, State(oldest).CtiAddr);
        QVERIFY(!history.CanUndo());
        QVERIFY(!history.Undo());
    }

    // A state like the current one is no step; an edit after an undo forgets what was undone.
    void stepsAndWhatUndoForgets()
    {
        CCfgEditHistory history;
        history.Reset(State(0));
        QVERIFY(!history.Record(State(0)));
        QVERIFY(!history.CanUndo());
        QVERIFY(history.Record(State(1)));
        QVERIFY(history.Record(State(2)));
        QCOMPARE(history.Undo()->CtiAddr, State(1).CtiAddr);
        QCOMPARE(history.Redo()->CtiAddr, State(2).CtiAddr);
        QVERIFY(!history.Redo());
        history.Undo();
        QVERIFY(history.Record(State(3)));
        QVERIFY(!history.CanRedo());
        QCOMPARE(history.Undo()->CtiAddr, State(1).CtiAddr);
    }
};

QTEST_GUILESS_MAIN(TestEditHistory)
#include "tst_edithistory.moc"
