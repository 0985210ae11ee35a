/*
 * Keeps the program kind in one atomic, app until set, readable from any thread.
 */
#include "Core/Application/Enum/ProgramKind.h"

#include <atomic>

namespace {
std::atomic<ProgramKind> kind = ProgramKind::app;
}

ProgramKind ProgramKindExt::current()
{
    return kind;
}

void ProgramKindExt::setCurrent(ProgramKind value)
{
    kind = value;
}
