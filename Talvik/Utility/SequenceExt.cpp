/*
 * Copies consecutive zero-terminated UTF-8 strings into a list, stepping over each terminator to
 * reach the next.
 */
#include "Talvik/Utility/SequenceExt.h"

QStringList SequenceExt::from(const char *pointer, int n)
{
    QStringList strings;
    for (int i = 0; i < n; ++i) {
        const char *end = PointerExt::advanceTo(pointer, '\0');
        strings << QString::fromUtf8(pointer, end - pointer);
        pointer = end + 1;
    }
    return strings;
}
