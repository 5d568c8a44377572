// The builder callbacks registered one by one (made by the converters).
#pragma once
#include "runtime/core/pending_convert.h"
