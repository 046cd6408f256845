#pragma once

// The services the game runs with, once its engine exists: analytics to our server in batches, the
// achievement checks in the match's slot, and the platform helper the input manager makes sure of.
void InstallServices();
