/*
 * Builds a complete spectrogram view in the constructor: the samples become a data object, a
 * raster item draws it, and axes, colour maps and mouse handling are set up around it before one
 * replot. The colour range is read from the data, so the data has to exist before the right axis
 * is scaled. Later, axis clicks arrive through the picker's signal and move a single guide line.
 */
#include "workbench/SpectrogramPlot.h"

#include "workbench/DistroScaleDraw.h"
#include "workbench/PlotNavigation.h"
#include "workbench/ScalePicker.h"
#include "workbench/SpectrogramData.h"
#include "workbench/ValueMarker.h"
#include "workbench/qwt_compat.h"

#include <QColor>

#include <qwt_plot_canvas.h>
#include <qwt_plot_spectrogram.h>
#include <qwt_scale_widget.h>

SpectrogramPlot::SpectrogramPlot(QWidget *parent, const std::int16_t *samples,
                                 std::uint64_t count, int rate)
    : QwtPlot(parent)
{
    auto *data = new SpectrogramData(samples, count, rate);

    auto *canvas = new QwtPlotCanvas();
    canvas->setBorderRadius(10);
    setCanvas(canvas);
    setCanvasBackground(QBrush(Qt::black));

    auto *spectrogram = new QwtPlotSpectrogram(QString());
    // 0: the system's ideal number of render threads.
    spectrogram->setRenderThreadCount(0);
    spectrogram->setCachePolicy(QwtPlotRasterItem::PaintCache);
    spectrogram->setData(data);
    spectrogram->attach(this);

    // The colour bar's scale, kept on a hidden right axis.
    const QwtInterval z = data->interval(Qt::ZAxis);
    QwtScaleWidget *rightAxis = axisWidget(QwtCompat::YRight);
    rightAxis->setColorBarEnabled(true);
    setAxisScale(QwtCompat::YRight, z.minValue(), z.maxValue());
    QwtCompat::setAxisVisible(this, QwtCompat::YRight, false);

    // The raster item and the axis widget each own and delete the map they are given, so sharing
    // one object would delete it twice.
    spectrogram->setColorMap(new SpectrogramColorMap());
    rightAxis->setColorMap(z, new SpectrogramColorMap());

    // 10 ms of margin on each side, as on the waveform view.
    const double margin = (rate / 1000) * 10.0;
    // The division is on integers: 8000 Hz gives 8 samples per ms and a margin of 80, 44100 Hz
    // gives 44 and 440.
    setAxisScale(QwtCompat::XBottom, -margin, static_cast<double>(count) + margin);
    for (int axis : {QwtCompat::XBottom, QwtCompat::YLeft}) {
        setAxisMaxMajor(axis, 20);
        setAxisMaxMinor(axis, 5);
    }
    setAxisScaleDraw(QwtCompat::YLeft, new DistroScaleDraw());

    auto *scalePicker = new ScalePicker(this);
    connect(scalePicker, SIGNAL(clicked(int, double)), this, SLOT(updateMarker(int, double)));

    // One step back is the right button alone here.
    PlotNavigation::install(this, QColor(144, 238, 144), Qt::NoModifier);

    replot();
}

void SpectrogramPlot::updateMarker(int axis, double base)
{
    // The returned pointer has to be kept, since passing null again would attach a second marker.
    valueMarker = ValueMarker::update(this, valueMarker, axis, base);
}
