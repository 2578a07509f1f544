#pragma once

// Set while code fills controls: change handlers return at once so that filling a control
// never acts like a user's choice.
bool IsUpdatingControls();

class UpdatingControlsGuard
{
public:
    UpdatingControlsGuard();
    ~UpdatingControlsGuard();
    UpdatingControlsGuard(const UpdatingControlsGuard &) = delete;
    UpdatingControlsGuard &operator=(const UpdatingControlsGuard &) = delete;

private:
    bool m_saved;
};
