#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

/// The find bar under a page: a box for the text, the count of matches, and buttons for the
/// previous and next match and for closing. In the box Enter and F3 go to the next match,
/// Shift+Enter and Shift+F3 to the previous, Escape closes the bar; Down, or Enter when one
/// thing matches, goes to what was found with the bar kept open.
class CFindBar : public QWidget
{
    Q_OBJECT

public:
    explicit CFindBar(QWidget* parent = nullptr);

    /// Hides the bar: everything is shown again.
    void Close();

    /// Shows the bar with the focus in its box, its text selected.
    void Open();
    QString Text() const;
    /// Offers the choice of showing only what breaks a rule, on a page that can; hidden, and
    /// not in force, elsewhere.
    void OfferProblemsOnly(bool offered);
    /// Whether only what breaks a rule is to show.
    bool ProblemsOnly() const;
    /// Shows how many matched of how many there are: "12 / 10000"; nothing for an empty text.
    void ShowCount(int matches, int total);

Q_SIGNALS:
    /// The text, or the choice of problems only, changed: what matches is to be shown.
    void Search(const QString& text);
    /// Go to the next match, or the previous one.
    void Step(bool forward);
    /// The focus is to go to what was found, what matches still shown alone.
    void GoToFound();
    /// The bar was closed: everything is to be shown again.
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QCheckBox* m_problemsOnly;
    QLabel* m_count;
    int m_matches = 0;
};
