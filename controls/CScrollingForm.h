#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

class QScrollBar;

/// A form taller than the room it is shown in, scrolled pixel by pixel by its own vertical
/// scroll bar and by the mouse wheel. The form is as wide as the room left of the bar, so
/// nothing hides under it.
///
/// The scroll range is fixed from the height H of the form: positions run from 1 to H + 1 and
/// the form is scrolled up by the position less one, so it can go up by its own full height
/// whatever the size of the room. The room may grow beyond its least height: the form grows
/// by as much, and the lists and grids that grow with the window share it.
class CScrollingForm : public QWidget
{
    Q_OBJECT

public:
    explicit CScrollingForm(QWidget* parent);

    /// The widget that holds the controls; it is what moves when the form scrolls.
    QWidget* Form() const { return m_form; }
    QScrollBar* Bar() const { return m_scrollBar; }

    /// Gives the form its height at the least size, `formHeight`, and sets up the scroll range
    /// from what its controls take of it.
    void Fit(int formHeight);
    /// The current scroll position, 1 when the form is not scrolled.
    int ScrollPos() const { return m_nScrollPos; }
    /// H: how far the form scrolls, so that its last control comes to the bottom and no
    /// further; 0, and no scroll bar, when the room shows it whole.
    int PageHeight() const { return m_nPageHeight; }

    /// A request of the scroll bar (a QAbstractSlider::SliderAction).
    void OnVScroll(int request);
    /// One wheel message, whatever the size of its delta: 26 pixels down for a negative
    /// delta, else 26 pixels up.
    void OnMouseWheel(int delta);
    /// A wheel event over the form or the bar, or over a control that lets the form have it.
    void TakeWheel(QWheelEvent* event);

    /// Makes a list or grid of the form taller by its share of the room's extra height; its
    /// height at the least size is the one it has now.
    void GrowsWithWindow(QWidget* control);
    /// The height the room has beyond its least size.
    void SetExtraHeight(int extra);

    /// Scrolls the least that shows `control` whole (with what it is part of), or its top when
    /// it is taller than the room; the focus stays where it is.
    void BringIntoView(const QWidget* control);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyScrollPos(int position);
    /// Sets H and the bar from what the form holds and the room shows, keeping the position
    /// where it still can be.
    void UpdateScrollRange();

    struct Growing
    {
        QPointer<QWidget> control;
        int baseHeight;
        bool fixedHeight;
    };

    int m_nPageHeight = 0;
    int m_nScrollPos = 1;
    int m_formHeight = 0;    // the form's height at the least size
    int m_contentHeight = 0; // what its controls take of it
    int m_extraHeight = 0;
    std::vector<Growing> m_growing;
    QWidget* m_viewport;
    QWidget* m_form;
    QScrollBar* m_scrollBar;
};
