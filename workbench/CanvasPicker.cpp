#include "workbench/CanvasPicker.h"

#include <QEvent>

#include <qwt_plot.h>

CanvasPicker::CanvasPicker(bool constrain, int dragMode, QwtPlot *plot)
    : QObject(plot)
    , constrain(constrain)
    , dragMode(dragMode)
{
    if (plot && plot->canvas())
        plot->canvas()->installEventFilter(this);
}

bool CanvasPicker::eventFilter(QObject *watched, QEvent *event)
{
    // Selection, dragging, insertion and deletion come with the editing
    // behaviour; until then every event passes to the canvas.
    return QObject::eventFilter(watched, event);
}
