#pragma once

#include <QList>

#include "iirfilter.h"

// One sample through a cascade in direct form I, one section after the other, exactly as written
// down: the reference that the filters' fast forms must equal bit for bit.
inline double directFormI(QList<IIRFilter::BiQuad> &p_sections, double p_x)
{
    for (IIRFilter::BiQuad &q : p_sections) {
        const double y = q.a0 * (q.b0 * p_x + q.b1 * q.x1 + q.b2 * q.x2) - q.a1 * q.y1 - q.a2 * q.y2;
        q.x2 = q.x1;
        q.x1 = p_x;
        q.y2 = q.y1;
        q.y1 = y;
        p_x = y;
    }
    return p_x;
}
