#pragma once

// Puts the frame's services in place of the rules' defaults: the preference store of the data folder
// with the installation's secrets (also for the file store helper), the stored preferences, and the texts
// of the chosen language (English while none is chosen). The atlases follow the scene (TarqAtlasesCollector).
void InstallFrameServices();
