#pragma once

#include <QFont>
#include <QList>
#include <QString>

// A text with fonts set over ranges of it (UTF-16 positions), for labels that show part of a text in another font.
struct StyledText {
    struct FontRange {
        qsizetype start = 0;
        qsizetype length = 0;
        QFont font;
    };

    QString string;
    QList<FontRange> fonts;
};
