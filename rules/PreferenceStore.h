#pragma once

// The preference store interface lives with its file-backed implementation in platform/.
#include "platform/PreferenceStore.h"
