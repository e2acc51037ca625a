// A window's first show made ready ahead; see first_show.h.
#include "platform/core/first_show.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace platform {

void prepareFirstShow(QWidget *window, int slice, int slices)
{
    if (!window || window->isVisible() || slice < 0 || slice >= slices)
        return;
    if (slice == 0) {
        window->winId();
        return;
    }
    const int styling = std::max(1, (slices - 1) / 3);
    if (slice <= styling) {
        // Styling a control styles everything in it: the innermost first, so
        // that each slice styles its share and no more.
        QList<QWidget *> controls = window->findChildren<QWidget *>();
        std::reverse(controls.begin(), controls.end());
        const qsizetype share = (controls.size() + styling - 1) / styling;
        for (QWidget *control : controls.mid((slice - 1) * share, share))
            control->ensurePolished();
        if (slice == styling)
            window->ensurePolished();
        return;
    }
    const int bands = slices - 1 - styling;
    const int band = (window->height() + bands - 1) / std::max(1, bands);
    const QRect area(0, (slice - 1 - styling) * band, window->width(), band);
    if (area.isEmpty() || area.top() >= window->height())
        return;
    QImage picture(area.size(), QImage::Format_RGB32);
    window->render(&picture, QPoint(), QRegion(area));
}

} // namespace platform
