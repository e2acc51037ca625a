// The written test reads the clock shared by both programs (bank/clock.h).
#pragma once

#include "bank/clock.h"
