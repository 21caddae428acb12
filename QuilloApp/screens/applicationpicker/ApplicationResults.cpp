/*
 * Cuts sections of cells into display lines and tells whether there is a cell to show at all.
 */
#include "ApplicationResults.h"

#include <algorithm>

bool ApplicationResults::isEmpty() const
{
    // Looks inside the sections because an untitled section may be present with no cells; having
    // no sections also counts as empty.
    return std::all_of(sections.begin(), sections.end(),
                       [](const ApplicationSection& section) { return section.entries.isEmpty(); });
}

QList<ApplicationResultRow> ApplicationResults::rows(int columns) const
{
    // Raising 0 or a negative count to 1 keeps the inner loop advancing. With 2 columns, 5 cells
    // start lines at 0, 2 and 4, and the last line holds one cell.
    const qsizetype perRow = std::max(1, columns);
    QList<ApplicationResultRow> rows;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        const ApplicationSection& section = sections.at(s);
        for (qsizetype start = 0; start < section.entries.size(); start += perRow)
            rows.append({start == 0 ? section.title : QString(), start == 0 && s > 0 ? 12 : 0, int(start),
                         section.entries.mid(start, perRow)});
    }
    return rows;
}
