#include "controls/CScrollingForm.h"

#include "controls/CPropertyGridCtrl.h"

#include <QLayout>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

namespace {

// One wheel message scrolls a line and this much more.
constexpr int kWheelExtra = 25;

/// A turn of the wheel, as opposed to a horizontal tilt or the markers that open and close
/// a touchpad gesture, which carry no rotation.
bool IsWheelTurn(const QWheelEvent& event)
{
    if (event.phase() == Qt::ScrollBegin || event.phase() == Qt::ScrollEnd)
        return false;
    return !(event.angleDelta().y() == 0 && event.angleDelta().x() != 0);
}

/// What is brought into view for a control: the control, or the whole of what it is part of.
const QWidget* ShownWhole(const QWidget* control)
{
    // A grid's rows take the focus, but its description area belongs to it as well.
    if (auto* grid = qobject_cast<const CPropertyGridCtrl*>(control->parentWidget()))
        return grid;
    return control;
}

} // namespace

CScrollingForm::CScrollingForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageScroller"));
    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("pageViewport"));
    m_form = new QWidget(m_viewport);
    m_form->setObjectName(QStringLiteral("pageForm"));
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setObjectName(QStringLiteral("pageScrollBar"));
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    // Its "Scroll here" would move the thumb without a request the form could follow.
    m_scrollBar->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, &CScrollingForm::OnVScroll);
}

void CScrollingForm::Fit(int formHeight)
{
    m_formHeight = formHeight;
    m_form->setFixedHeight(formHeight + m_extraHeight);
    // Where the lowest control ends, as the form lays them out: the form may be taller.
    m_contentHeight = formHeight;
    if (QLayout* layout = m_form->layout()) {
        layout->activate();
        m_contentHeight =
            std::min(formHeight, m_form->childrenRect().bottom() + 1 + layout->contentsMargins().bottom());
    }
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setValue(1);
    UpdateScrollRange();
}

void CScrollingForm::OnVScroll(int request)
{
    const int minimum = m_scrollBar->minimum();
    const int bottom = m_scrollBar->maximum();
    const int page = m_scrollBar->pageStep();
    const int position = m_scrollBar->value();
    std::optional<int> next;
    switch (request) {
    case QAbstractSlider::SliderSingleStepSub:
        next = std::max(position - 1, minimum);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        next = std::min(position + 1, bottom);
        break;
    case QAbstractSlider::SliderPageStepSub:
        next = std::max(position - page, minimum);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        next = std::min(position + page, bottom);
        break;
    case QAbstractSlider::SliderMove:
        // The thumb being dragged: the form follows it.
        next = m_scrollBar->sliderPosition();
        break;
    case QAbstractSlider::SliderToMinimum:
        next = minimum;
        break;
    case QAbstractSlider::SliderToMaximum:
        next = bottom;
        break;
    default:
        break;
    }
    if (next)
        ApplyScrollPos(*next);
}

void CScrollingForm::OnMouseWheel(int delta)
{
    int next = 0;
    if (delta < 0) {
        // Going down the wheel stops at H, a pixel short of the bar's own bottom.
        next = std::min(m_scrollBar->value() + 1, m_scrollBar->maximum());
        next = std::min(next + kWheelExtra, m_nPageHeight);
    } else {
        next = std::max(m_scrollBar->value() - 1, m_scrollBar->minimum());
        next = std::max(next - kWheelExtra, 1);
    }
    ApplyScrollPos(next);
}

void CScrollingForm::TakeWheel(QWheelEvent* event)
{
    if (!IsWheelTurn(*event)) {
        event->ignore();
        return;
    }
    OnMouseWheel(event->angleDelta().y());
    event->accept();
}

void CScrollingForm::GrowsWithWindow(QWidget* control)
{
    m_growing.push_back({control, 0, control->minimumHeight() == control->maximumHeight()});
}

void CScrollingForm::SetExtraHeight(int extra)
{
    extra = std::max(0, extra);
    if (extra == m_extraHeight)
        return;
    if (m_extraHeight == 0) {
        // The heights at the least size are what the form's layout gave them there.
        if (QLayout* layout = m_form->layout())
            layout->activate();
        for (Growing& growing : m_growing) {
            if (growing.control)
                growing.baseHeight = growing.control->height();
        }
    }
    m_extraHeight = extra;
    if (m_formHeight > 0)
        m_form->setFixedHeight(m_formHeight + extra);
    // Equal shares; what does not divide goes to the first ones.
    const int count = int(m_growing.size());
    for (int i = 0; i < count; ++i) {
        const Growing& growing = m_growing[std::size_t(i)];
        if (!growing.control)
            continue;
        const int height = growing.baseHeight + extra / count + (i < extra % count ? 1 : 0);
        growing.control->setMinimumHeight(height);
        if (growing.fixedHeight)
            growing.control->setMaximumHeight(height);
    }
    UpdateScrollRange();
}

void CScrollingForm::wheelEvent(QWheelEvent* event)
{
    TakeWheel(event);
}

void CScrollingForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateScrollRange();
}

void CScrollingForm::UpdateScrollRange()
{
    // What the controls take: their height at the least size, and the room's extra height
    // where lists and grids grow with it.
    const int contentHeight =
        std::min(m_form->height(), m_contentHeight + (m_growing.empty() ? 0 : m_extraHeight));
    // A range of 1 to H + 1 viewed a page H at a time: the thumb is half the track.
    m_nPageHeight = std::max(0, contentHeight - height());
    const bool scrolls = m_nPageHeight > 0;
    const int barWidth = scrolls ? m_scrollBar->sizeHint().width() : 0;
    m_scrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
    m_scrollBar->setVisible(scrolls);
    m_viewport->setGeometry(0, 0, std::max(0, width() - barWidth), height());
    m_form->setFixedWidth(m_viewport->width());
    m_scrollBar->setRange(1, m_nPageHeight + 1);
    m_scrollBar->setPageStep(std::max(1, m_nPageHeight));
    ApplyScrollPos(std::min(m_nScrollPos, m_nPageHeight + 1));
}

void CScrollingForm::ApplyScrollPos(int position)
{
    m_scrollBar->setValue(position);
    const int difference = m_nScrollPos - position;
    m_nScrollPos = position;
    // A positive difference moves the form, and every control on it, down.
    if (difference != 0)
        m_form->move(m_form->x(), m_form->y() + difference);
}

void CScrollingForm::BringIntoView(const QWidget* control)
{
    control = ShownWhole(control);
    // Some room above and below, so a field does not stick to the edge.
    const int margin = fontMetrics().height() / 2;
    const int top = control->mapTo(m_form, QPoint(0, 0)).y() - margin;
    const int bottom = top + control->height() + 2 * margin;
    // The form is scrolled up by the position less one: that is the form's first visible row.
    const int visibleTop = m_nScrollPos - 1;
    const int visibleBottom = visibleTop + m_viewport->height();
    int next = m_nScrollPos;
    if (top < visibleTop || bottom - top > m_viewport->height())
        next = top + 1;
    else if (bottom > visibleBottom)
        next = bottom - m_viewport->height() + 1;
    next = std::clamp(next, m_scrollBar->minimum(), m_scrollBar->maximum());
    if (next != m_nScrollPos)
        ApplyScrollPos(next);
}
