// Turns a press on an axis of a plot into a value on that axis. It watches
// the plot's four axis widgets (hidden ones too) and draws nothing.
#pragma once

#include <QObject>

class QPoint;
class QwtPlot;
class QwtScaleWidget;

class ScalePicker : public QObject
{
    Q_OBJECT

public:
    // parent = plot; installs itself on every axis widget the plot has.
    explicit ScalePicker(QwtPlot *plot);

    // Consumes every mouse press on an axis widget, whether or not it hits
    // the scale; every other event passes.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // axis: 0 left, 1 right, 2 bottom, 3 top (-1 for a widget of another
    // alignment); value: the scale value under the press.
    void clicked(int axis, double value);

private:
    void axisPressed(const QwtScaleWidget *scale, const QPoint &pos);
};
