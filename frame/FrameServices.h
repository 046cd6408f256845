#pragma once

// Puts the frame's services in place of the rules' defaults: the preference store of the data folder
// with the installation's secrets (also for the file store helper), the stored preferences, the texts of
// the chosen language (English while none is chosen) and the atlases of the scene's collector.
void InstallFrameServices();
