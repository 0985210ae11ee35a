#include "Talvik/Palette/PaletteCache.h"

#include "Talvik/Palette/Palette.h"

namespace Talvik {

PaletteMemoryCache &PaletteCache::shared()
{
    static PaletteMemoryCache cache(QString::fromLatin1(typeName));
    return cache;
}

} // namespace Talvik
