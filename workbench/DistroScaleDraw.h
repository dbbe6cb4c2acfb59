// Scale draw of the views' left axes: whole numbers padded to six characters,
// so that the axis keeps its width while the user zooms.
#pragma once

#include <qwt_scale_draw.h>

class DistroScaleDraw : public QwtScaleDraw
{
public:
    QwtText label(double value) const override;
};
