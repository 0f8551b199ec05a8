// Scenes live with layers (a scene is the root of a tree the director runs).
#pragma once

#include "engine/scene/layer.h"
