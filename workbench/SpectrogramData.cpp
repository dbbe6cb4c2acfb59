/*
 * Computes a spectrogram with Kaldi and serves it to Qwt as raster data. The constructor fills the
 * matrix, the steps that map positions to rows and columns, and the three intervals; value() and
 * interval() then read these without changing them. If the computation throws, the steps stay 0
 * and value() returns 0.
 */
#include "workbench/SpectrogramData.h"

#include "feat/feature-spectrogram.h"
#include "workbench/MessageBoxes.h"

#include <algorithm>

SpectrogramColorMap::SpectrogramColorMap()
    : QwtLinearColorMap(Qt::black, Qt::yellow, QwtColorMap::RGB)
{
    // Stops are fractions of the z interval, so with 0 to 25 pure red falls at 15.
    addColorStop(0.6, Qt::red);
}

SpectrogramColorMap::~SpectrogramColorMap() = default;

SpectrogramData::SpectrogramData(const std::int16_t *samples, std::uint64_t count, int rate)
{
    QwtCompat::setRasterWithoutGaps(this);
    try {
        // Raw sample values, no scaling.
        kaldi::Vector<float> wave(static_cast<kaldi::MatrixIndexT>(count));
        for (std::uint64_t i = 0; i < count; ++i)
            wave(static_cast<kaldi::MatrixIndexT>(i)) = samples[i];
        kaldi::SpectrogramOptions options;
        options.frame_opts.samp_freq = static_cast<float>(rate);
        kaldi::Spectrogram computer(options);
        computer.Compute(wave, 1.0f, &spectrum);
    } catch (const std::exception &) {
        // The toolkit's errors (kaldi::KaldiFatalError), and running out of
        // memory: an empty picture.
        MessageBoxes::warning(nullptr, QStringLiteral("fft failed"));
        // Leaves before any interval is set.
        return;
    }

    const int perMs = rate / 1000;
    if (spectrum.NumRows() > 0 && spectrum.NumCols() > 1) {
        // The columns span 0 Hz to half the rate, both ends included, hence one gap fewer than
        // columns. At 8000 Hz, 129 columns give 31.25 Hz, a step of 80 samples and an offset of
        // 120.
        hz_per_bin = rate * 0.5 / (spectrum.NumCols() - 1);
        frame_step = perMs * 10;
        frame_offset = perMs * (25 - 10);
    }
    // An empty signal gives 0 to -1, an invalid interval.
    const QwtInterval x(0, static_cast<double>(count) - 1);
    const QwtInterval y(0, rate / 2 - 1);
    const QwtInterval z(0, 25);
    intervals[0] = x;
    intervals[1] = y;
    intervals[2] = z;
    QwtCompat::setRasterInterval(this, Qt::XAxis, x);
    QwtCompat::setRasterInterval(this, Qt::YAxis, y);
    QwtCompat::setRasterInterval(this, Qt::ZAxis, z);
}

SpectrogramData::~SpectrogramData() = default;

QwtInterval SpectrogramData::interval(Qt::Axis axis) const
{
    switch (axis) {
    case Qt::XAxis:
        return intervals[0];
    case Qt::YAxis:
        return intervals[1];
    case Qt::ZAxis:
        return intervals[2];
    }
    return QwtInterval();
}

double SpectrogramData::value(double x, double y) const
{
    const int rows = spectrum.NumRows();
    const int columns = spectrum.NumCols();
    // Without frames (a signal shorter than one) there is nothing to show.
    if (rows == 0 || columns == 0 || frame_step <= 0 || hz_per_bin <= 0)
        return 0.0;
    // Positions before the offset are raised to it and read row 0. With step 80 and offset 120, x
    // up to 199 gives row 0 and x = 200 gives row 1.
    double f = (std::max(x, frame_offset) - frame_offset) / frame_step;
    if (f >= rows)
        f = rows - 1;
    // Adding 1 keeps frequencies from 0 up clear of column 0, which holds the frame's energy. At
    // 31.25 Hz per bin, y = 1000 reads column 33.
    double b = y / hz_per_bin + 1;
    if (b >= columns)
        b = columns - 1;
    if (b < columns && f < rows && b >= 0)
        return spectrum(static_cast<int>(f), static_cast<int>(b));
    return 0.0;
}
