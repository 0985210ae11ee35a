/*
 * Splits text with Qt's grapheme finder, so callers can count and cut without breaking a
 * character.
 */
#include "Core/Extension/Characters.h"

#include <QTextBoundaryFinder>

QList<qsizetype> characterBoundaries(QStringView text)
{
    QList<qsizetype> boundaries{0};
    if (text.isEmpty())
        return boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    // The finder returns -1 when no boundary is left, which ends the loop.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        boundaries.append(at);
    if (boundaries.last() != text.size())
        boundaries.append(text.size());
    return boundaries;
}
