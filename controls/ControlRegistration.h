#pragma once
// Registers the setting rows of this library with the control registry. The
// program and the test programs call it once before the first page is built.
void RegisterSettingControls();
