#pragma once

#include <QLabel>

/// Beside the tiles: which device the device page edits while another type is chosen on
/// the middleware page. The device page follows the saved type, so that its settings are
/// those of the device the middleware uses; a new choice waits for the middleware's save.
class CDeviceHint : public QLabel
{
    Q_OBJECT

public:
    explicit CDeviceHint(QWidget* parent);
    /// Shows the hint while `chosen` differs from `saved` (device types), hides it otherwise.
    void Show(int chosen, int saved);
};
