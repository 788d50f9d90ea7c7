// Forwards to the shared fixtures for tests of branches written before they
// moved; include support/VerbalContent.h or support/Worlds.h instead. To be
// removed once those branches have landed.
#pragma once

#include "support/VerbalContent.h"
#include "support/Worlds.h"
