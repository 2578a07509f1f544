#pragma once

#include "app/AppParams.h"

// Compiled into the programs alone (the kelvarn_layout target), never into a library: the
// portable and the installed programs link the very same libraries.
#ifndef KELVARN_PORTABLE
#error "ProgramLayout.h belongs to a program that links kelvarn_layout"
#endif

// The layout this program was configured for (the KELVARN_PORTABLE option).
inline AppLayout ProgramLayout()
{
#if KELVARN_PORTABLE
    return {};
#else
    return {false, QStringLiteral(KELVARN_SHARE_FROM_PROGRAM)};
#endif
}
