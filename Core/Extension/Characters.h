#pragma once

#include <QList>
#include <QStringView>

// Positions of user-perceived characters (grapheme clusters): offset 0, every boundary, and the text's length.
QList<qsizetype> characterBoundaries(QStringView text);

inline qsizetype characterCount(QStringView text)
{
    return characterBoundaries(text).size() - 1;
}
