// The spectrogram view's raster: Kaldi's spectrogram of a recording, computed
// once by the constructor, looked up by sample position and frequency; and
// its colour map.
//
// Built on the GUI thread; value() and interval() are then called by the
// plotting library's render threads at once, and only read.
#pragma once

#include "matrix/kaldi-matrix.h"
#include "workbench/qwt_compat.h"

#include <qwt_color_map.h>
#include <qwt_interval.h>
#include <qwt_raster_data.h>

#include <cstdint>

// Black at the interval's start, red at 0.6, yellow at its end.
class SpectrogramColorMap : public QwtLinearColorMap
{
public:
    SpectrogramColorMap();
    ~SpectrogramColorMap() override;
};

class SpectrogramData : public QwtRasterData
{
public:
    // The spectrogram of count samples at rate Hz, with Kaldi's default
    // options at that rate (25 ms frames every 10 ms, snip-edges framing).
    // The samples are copied. A failed computation shows "fft failed" and
    // leaves every interval invalid, so nothing is drawn.
    SpectrogramData(const std::int16_t *samples, std::uint64_t count, int rate);
    ~SpectrogramData() override;

    // x: 0 to count - 1 samples, y: 0 to rate / 2 - 1 Hz, z: 0 to 25 (log
    // power); an invalid interval for any other axis.
    QwtInterval interval(Qt::Axis axis) const QWTCOMPAT_RASTER_INTERVAL_OVERRIDE;

    // The log power at sample position x and frequency y: the frame whose
    // window ends frame_step samples after x (the last frame beyond the
    // data) and the bin one above y's own; 0 outside the data.
    double value(double x, double y) const override;

    // The computed matrix: one row per frame, one column per bin.
    const kaldi::Matrix<float> &matrix() const { return spectrum; }
    double hzPerBin() const { return hz_per_bin; }
    double frameOffset() const { return frame_offset; }
    double frameStep() const { return frame_step; }

private:
    QwtInterval intervals[3];          // x, y and z
    kaldi::Matrix<float> spectrum;     // frames x bins; column 0 the frame's log energy
    double hz_per_bin = 0;             // Hz between neighbouring columns
    double frame_offset = 0;           // frame length minus frame shift, samples
    double frame_step = 0;             // frame shift, samples
};
