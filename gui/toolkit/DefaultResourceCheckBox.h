#pragma once

// The default-resource chooser lives with the path picker it holds.
#include "gui/toolkit/PathComponent.h"
