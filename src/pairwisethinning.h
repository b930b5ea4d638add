#pragma once

#include <QList>

#include <utility>

// Halves a series in place: rows 0 and 1 become one row, 2 and 3 the next, and so on; an odd last
// row stays. merge(kept, removed) folds the removed row into the kept one before it goes.
// One pass: each pair is merged into its first row, which moves to the front part of the list.
template <typename Row, typename Merge> void thinPairwise(QList<Row> &rows, Merge merge)
{
    const qsizetype count = rows.size();
    qsizetype out = 0;
    for (qsizetype i = 0; i < count; i += 2, ++out) {
        if (i + 1 < count)
            merge(rows[i], rows[i + 1]);
        if (out != i)
            rows[out] = std::move(rows[i]);
    }
    rows.resize(out);
}

// The larger of the two values; a value that is not greater (a NaN included) keeps the own one.
inline void keepLarger(double &own, double next)
{
    if (next > own)
        own = next;
}
