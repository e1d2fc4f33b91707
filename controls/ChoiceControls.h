#pragma once
// Registers the drop-down, action-button, switch and comparison rows.
void RegisterChoiceControls();
