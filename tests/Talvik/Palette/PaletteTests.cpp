#include "Talvik/Palette/Palette.h"

#include <gtest/gtest.h>
