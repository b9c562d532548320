#include "app/core/asset_bundle.h"
