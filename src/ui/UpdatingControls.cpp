/*
 * Keeps one flag that each guard raises and later puts back, so guards nest.
 */
#include "ui/UpdatingControls.h"

namespace {
bool g_updating = false;
}

bool IsUpdatingControls()
{
    return g_updating;
}

UpdatingControlsGuard::UpdatingControlsGuard() : m_saved(g_updating)
{
    g_updating = true;
}

UpdatingControlsGuard::~UpdatingControlsGuard()
{
    g_updating = m_saved;
}
