#pragma once

// The services the game runs with, once its engine exists: analytics to our server in batches, and the
// achievement checks in the match's slot.
void InstallServices();
