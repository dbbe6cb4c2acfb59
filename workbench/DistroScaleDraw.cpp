/*
 * Takes the axis tick text from PlotGeometry::distroLabel, which does the formatting.
 */
#include "workbench/DistroScaleDraw.h"

#include "workbench/PlotGeometry.h"

QwtText DistroScaleDraw::label(double value) const
{
    return QwtText(PlotGeometry::distroLabel(value));
}
